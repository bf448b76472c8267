/*
 * Drives a store that turns diagnostic payload JSON into report files in a private folder and
 * reads them back by descending name. Reports reach the folder through direct ingestion, through
 * the system's delivery call, or by being written there straight from a test, which passes by the
 * store's naming and pruning. The time stamp at the front of a file name decides both which
 * reports are removed and which are loaded, so many checks come down to how names sort. Each test
 * has its own temporary folder, but the log it looks at is shared by the whole process.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// 2025-01-05T23:30:00Z. Reports stored at this time are expected to be named 20250105-233000000,
// which is the UTC time with three digits of milliseconds.
const Date kNow{1736119800};

// The signal is a Json value, not an integer, so that a test can also pass a fraction or a string.
// A count above one puts several crashes into a single payload.
std::string crashPayload(const Json& signal, int count = 1) {
    Json crashes = Json::array();
    for (int index = 0; index < count; ++index) crashes.push_back({{"diagnosticMetaData", {{"signal", signal}}}});
    return writeJson({{"crashDiagnostics", crashes}});
}

const std::string kHangPayload = R"({"hangDiagnostics": [{"diagnosticMetaData": {"hangDuration": "3 s"}}]})";

// Uses lstat, so a link would show its own mode and not its target's. The mask drops the file type
// bits. If the path is missing, the zeroed struct gives 0, which matches neither of the expected
// modes.
unsigned modeOf(const fs::path& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class ReportStoreTest : public testing::Test {
protected:
    // Lists every entry in the folder, not just reports. A missing folder gives an empty list,
    // because the iterator gets an error code and does not throw.
    std::vector<std::string> reportNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(store.diagnosticsDirectory(), error)) {
            names.push_back(entry.path().filename());
        }
        // Descending order puts the newest report at the front, since the time stamp in the names
        // has a fixed width.
        std::ranges::sort(names, std::greater<>());
        return names;
    }

    /// A valid report under a name of our choosing.
    void place(const std::string& name, std::string_view recordedAt = "2020-01-01T00:00:00.000Z") {
        // Writing the file directly skips the limit on retained reports, so a test can have more
        // than ten in the folder.
        const SanitizedMetricKitReport report{.recordedAt = std::string(recordedAt), .entries = {{.category = "hang"}}};
        writeFile(store.diagnosticsDirectory() / name, report.encoded());
    }

    // Must stay above the store, whose initializer reads this path.
    TemporaryFolder folder;
    MetricKitDiagnosticsStore store{folder.path(), MetricKitDiagnosticsStore::kDefaultMaxRetainedReports};
};

TEST_F(ReportStoreTest, StoresEachPayloadAsAPrivateFileAndKeepsTheNewestTen) {
    EXPECT_THAT(store.loadSanitizedReports(), IsEmpty());
    // Loading must not create the folder; it appears with the first stored report.
    EXPECT_FALSE(fs::exists(store.diagnosticsDirectory()));

    EXPECT_EQ(store.ingestDiagnosticPayloadJSON(R"({"other": 1})", kNow), std::nullopt);
    EXPECT_FALSE(fs::exists(store.diagnosticsDirectory()));

    const auto file = store.ingestDiagnosticPayloadJSON(kHangPayload, kNow);
    ASSERT_TRUE(file);
    // The eight random-looking hex digits at the end keep two reports of the same millisecond from
    // sharing a name.
    EXPECT_THAT(file->filename().string(), testing::MatchesRegex("metrickit-20250105-233000000-[0-9a-f]{8}\\.json"));
    EXPECT_EQ(modeOf(store.diagnosticsDirectory()), 0700u);
    EXPECT_EQ(modeOf(*file), 0600u);
    EXPECT_EQ(LogStore::shared().entries().back().message,
              "Stored sanitized MetricKit diagnostic report (bytes=" + std::to_string(fs::file_size(*file)) + ")");

    // Two in the same millisecond both stay; after that, each write removes the oldest.
    ASSERT_TRUE(store.ingestDiagnosticPayloadJSON(kHangPayload, kNow));
    EXPECT_EQ(reportNames().size(), 2u);
    for (int second = 1; second <= 10; ++second)
        ASSERT_TRUE(store.ingestDiagnosticPayloadJSON(kHangPayload, kNow + second));
    // Twelve reports have been written by now, two at kNow and ten after it. Both of the first are
    // gone, so the oldest one left is from kNow + 1, stamped 233001000.
    const std::vector<std::string> names = reportNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_TRUE(names.back().starts_with("metrickit-20250105-233001000-")) << names.back();
    // A foreign file in the folder is neither removed by pruning nor counted against the ten
    // reports.
    writeFile(store.diagnosticsDirectory() / "notes.txt", "left alone");
    ASSERT_TRUE(store.ingestDiagnosticPayloadJSON(kHangPayload, kNow + 11));
    EXPECT_TRUE(fs::exists(store.diagnosticsDirectory() / "notes.txt"));
    EXPECT_EQ(store.loadSanitizedReports().size(), 10u);
}

TEST_F(ReportStoreTest, AReportWrittenAfterTheClockWasSetBackIsKept) {
    // Fills the store to its limit with stamps from 23:30 to 23:39.
    for (int minute = 0; minute < 10; ++minute) {
        ASSERT_TRUE(store.ingestDiagnosticPayloadJSON(kHangPayload, kNow + 60 * minute));
    }
    const std::string newestBefore = reportNames().front();
    const std::string oldestBefore = reportNames().back();

    // A day earlier than all the others, so by name this new report is the oldest. Pruning by name
    // alone would delete the file just written and return a path to nothing; the report from 23:30
    // has to go in its place.
    const auto file = store.ingestDiagnosticPayloadJSON(kHangPayload, kNow - 86'400);
    ASSERT_TRUE(file);
    EXPECT_TRUE(fs::exists(*file));
    const std::vector<std::string> names = reportNames();
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), newestBefore);
    EXPECT_EQ(names.back(), file->filename());
    EXPECT_EQ(std::ranges::count(names, oldestBefore), 0);
    EXPECT_EQ(store.loadSanitizedReports().back().recordedAt, (kNow - 86'400).iso8601WithMilliseconds());
}

TEST_F(ReportStoreTest, LoadsOnlyTheNewestNamesAndSkipsWhatIsNoReport) {
    fs::create_directories(store.diagnosticsDirectory());
    // The last name is metrickit-202001010.json, which sorts just above metrickit-20200101.json
    // because '0' comes after '.'. The eleven names are still distinct.
    for (int index = 0; index < 11; ++index) place("metrickit-2020010" + std::to_string(index) + ".json");
    place("metrickit-.json");  // no time fields: sorts last, and is loaded like any other when it is among the newest
    place("other.json");
    // Twelve names have the report prefix and the ten highest are loaded. other.json lacks the
    // prefix and takes no place.
    EXPECT_EQ(store.loadSanitizedReports().size(), 10u);

    // Becomes the highest name but is no valid report. It still uses up one of the ten places,
    // which leaves nine.
    writeFile(store.diagnosticsDirectory() / "metrickit-20200110.json", R"({"schemaVersion": 1, "entries": []})");
    EXPECT_EQ(store.loadSanitizedReports().size(), 9u);  // the eleventh is not consulted

    // Exactly the largest file that is read, and one byte more.
    const std::string report = SanitizedMetricKitReport{.recordedAt = "x", .entries = {{.category = "hang"}}}.encoded();
    // Trailing spaces are legal in JSON, so the text stays a valid report and only its size
    // changes. The size must not be below that of the report, or the subtraction wraps around.
    const auto padded = [&](std::size_t size) { return report + std::string(size - report.size(), ' '); };
    writeFile(store.diagnosticsDirectory() / "metrickit-20200111.json",
              padded(MetricKitDiagnosticsStore::kMaxReportFileBytes));
    writeFile(store.diagnosticsDirectory() / "metrickit-20200112.json",
              padded(MetricKitDiagnosticsStore::kMaxReportFileBytes + 1));
    fs::create_symlink(store.diagnosticsDirectory() / "metrickit-20200111.json",
                       store.diagnosticsDirectory() / "metrickit-20200113.json");
    // The ten names are 20200112 (too large), 20200111 (at the limit), 20200110 (invalid) and
    // 20200109 down to 20200103, so 1 + 7 reports load.
    const auto reports = store.loadSanitizedReports();
    // Of the ten newest names the link is not one, and the oversized and the invalid file are skipped.
    ASSERT_EQ(reports.size(), 8u);
    EXPECT_EQ(reports.front().recordedAt, "x");

    // A limit of zero is raised to one.
    MetricKitDiagnosticsStore keepsOne(folder.path(), 0);
    EXPECT_EQ(keepsOne.maxRetainedReports(), 1);
    EXPECT_EQ(keepsOne.loadSanitizedReports().size(), 0u);  // the newest is the oversized one
}

TEST_F(ReportStoreTest, EveryCrashEntryReachesTheHandlerEvenWhenStoringFails) {
    std::vector<std::optional<std::int64_t>> signals;
    store.onCrash([&](auto signal, auto, auto) { signals.push_back(signal); });
    // 11.0 counts as signal 11, while 11.5 and "11" give no signal, yet the crash is still told.
    // The hang payload calls no handler and the text that is not JSON is dropped, so four payloads
    // leave four files, the one with two crashes included.
    store.didReceive({kHangPayload, crashPayload(11.0, 2), crashPayload(11.5), crashPayload("11"), "not json"});
    EXPECT_THAT(signals, ElementsAre(11, 11, std::nullopt, std::nullopt));
    EXPECT_EQ(reportNames().size(), 4u);

    // A link in place of the folder: nothing is written there, and the crash is still told.
    fs::remove_all(store.diagnosticsDirectory());
    fs::create_directory(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", store.diagnosticsDirectory());
    signals.clear();
    store.didReceive({crashPayload(6)});
    EXPECT_THAT(signals, ElementsAre(6));
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_EQ(LogStore::shared().entries().back().message, "Failed to store sanitized MetricKit diagnostic report");
    // The direct call passes the failure on as an exception, whereas didReceive above logs it and
    // carries on with the crash handler.
    EXPECT_THROW((void)store.ingestDiagnosticPayloadJSON(kHangPayload, kNow), FileAccessError);

    // Clearing the handler is allowed; a later crash is then told to nobody, and the recorded list
    // stays as it was.
    store.onCrash(nullptr);
    store.didReceive({crashPayload(6)});
    EXPECT_THAT(signals, ElementsAre(6));
}

TEST_F(ReportStoreTest, SubscribingTwiceSubscribesOnce) {
    store.stop();
    EXPECT_FALSE(store.isSubscribed());
    store.start();
    // Starts are not counted: one stop after two of them ends the subscription.
    store.start();
    EXPECT_TRUE(store.isSubscribed());
    EXPECT_TRUE(fs::is_directory(folder / "Crash Records"));
    store.stop();
    EXPECT_FALSE(store.isSubscribed());
}

}  // namespace
}  // namespace quellio
