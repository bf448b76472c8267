/*
 * Builds diagnostics bundles from a model in a temporary folder and checks what ends up in the
 * exported JSON and what must stay out of it. The data runs from the model, the report store and
 * the log through buildBundle() to encoded() and then to a file, and the tests look in at each of
 * these stages. Most bundles get a fixed time and a given log list, so their content does not
 * depend on the clock or on earlier log lines. The log behind LogStore::shared() is common to the
 * whole process, so the tests that read it add their own lines first and look for those.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"
#include "TovrelServices/Diagnostics/DiagnosticsExporter.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"
#include "TovrelServices/Files/FileAccessError.h"
#include "TovrelServices/Model/AppVersionInfo.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using namespace DiagnosticsExporter;
using testing::ElementsAre;

const AppVersionInfo kVersion{.shortVersion = "2.1", .buildNumber = "305", .copyright = "unused"};
// The fraction is an eighth of a second, which a double holds exactly, so the milliseconds print
// as .125 without rounding.
const Date kNow{1736119800.125};

// Keeps the order in which the object is iterated, so that ElementsAre checks the set of keys and
// their order at once.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

class DiagnosticsExporterTest : public testing::Test, public ModelFixture {
protected:
    // The default is a present but empty list, which gives an empty "recentLogs" and leaves the
    // shared log unread. An argument of {} is something else: it makes an empty optional, so no
    // override is given. The default home does not exist, so no path is shortened to "~" unless a
    // test passes its own.
    DiagnosticsBundle bundle(std::optional<std::vector<LogEntrySummary>> logs = std::vector<LogEntrySummary>{},
                             const fs::path& home = "/nonexistent-home") {
        return buildBundle({.model = model(),
                            .diagnosticsStore = &reports,
                            .versionInfo = kVersion,
                            .logEntriesOverride = std::move(logs),
                            .homeDirectory = home,
                            .now = kNow});
    }

    // Lies in the same folder as the database, which the tests treat as the container. The fixture
    // is a base class and so is built before this member, which needs its folder.
    MetricKitDiagnosticsStore reports{folder / "Store", MetricKitDiagnosticsStore::kDefaultMaxRetainedReports};
};

TEST_F(DiagnosticsExporterTest, TheDocumentHasItsKeysInOrderAndReadsBackWhole) {
    // Two captures and one pinboard are the counts expected under "storage" below; the pinned item
    // counts as an ordinary item too.
    capture("one");
    addPinboard("Work", {capture("two")});
    (void)reports.ingestDiagnosticPayloadJSON(R"({"hangDiagnostics": [{}]})", kNow);

    const DiagnosticsBundle exported = bundle();
    // The raw text is kept beside the parsed document because parsing hides how a slash was
    // escaped.
    const std::string text = exported.encoded();
    const Json document = parseJson(text);
    EXPECT_THAT(keysOf(document),
                ElementsAre("appBuild", "appVersion", "architecture", "generatedAt", "macOSVersion",
                            "metricKitDiagnostics", "recentLogs", "schemaVersion", "status", "storage"));
    EXPECT_THAT(keysOf(document["storage"]),
                ElementsAre("databaseBytes", "databasePath", "imageFileCount", "imagesDirectoryBytes", "itemCount",
                            "pinboardCount", "schemaVersion", "walBytes"));
    EXPECT_EQ(document["generatedAt"], "2025-01-05T23:30:00.125Z");
    EXPECT_EQ(document["appVersion"], "2.1");
    EXPECT_EQ(document["architecture"], "x86_64");
    EXPECT_EQ(document["schemaVersion"], 1);
    EXPECT_EQ(document["storage"]["itemCount"], 2);
    EXPECT_EQ(document["storage"]["pinboardCount"], 1);
    EXPECT_EQ(document["storage"]["databasePath"], "<container>/quellio.sqlite");
    // The writer escapes a slash as \/ and the parser turns it back into a plain one, so only the
    // raw text can show this.
    EXPECT_NE(text.find(R"("<container>\/quellio.sqlite")"), std::string::npos);
    EXPECT_EQ(document["storage"]["imageFileCount"], 0);
    EXPECT_GT(document["storage"]["databaseBytes"].get<std::int64_t>(), 0);
    EXPECT_EQ(document["metricKitDiagnostics"].size(), 1u);
    EXPECT_EQ(document["recentLogs"], Json::array());
    // Equality after reading back covers the optional members as well, so a field that is written
    // but not read, or the reverse, fails here.
    EXPECT_EQ(DiagnosticsBundle::fromJson(JsonReader(document)), exported);

    // A home folder around the store, and a store reached through a link.
    EXPECT_EQ(bundle({}, folder.path()).storage.databasePath, "~/Store/quellio.sqlite");
    // The path goes through the link while the container is given by its real name, so the two
    // match only once links are resolved.
    fs::create_directory_symlink(folder / "Store", folder / "Linked");
    EXPECT_EQ(sanitizePath(folder / "Linked" / "quellio.sqlite", folder / "Store", "/nonexistent-home"),
              "<container>/quellio.sqlite");
    // A database outside the container gives no path at all, even when it lies in the home folder.
    // The "~" form above appears because that home folder encloses the container.
    EXPECT_EQ(sanitizePath("/elsewhere/quellio.sqlite", folder / "Store", "/elsewhere"), std::nullopt);
    // The container itself gets no trailing slash.
    EXPECT_EQ(sanitizePath(folder / "Store", folder / "Store", "/nonexistent-home"), "<container>");
    // When home and container are the same folder, the home wins, and a trailing slash on it makes
    // no difference.
    EXPECT_EQ(sanitizePath(folder / "Store", folder / "Store", folder / "Store/"), "~");

    // Without a log, the key is left out; without a report store, the reports are an empty list.
    const DiagnosticsBundle bare = buildBundle({.model = model(), .versionInfo = kVersion, .homeDirectory = "/"});
    EXPECT_EQ(bare.metricKitDiagnostics.size(), 0u);
    EXPECT_TRUE(parseJson(bare.encoded()).contains("metricKitDiagnostics"));
    DiagnosticsBundle unread = exported;
    unread.recentLogs.reset();
    EXPECT_FALSE(parseJson(unread.encoded()).contains("recentLogs"));
}

// Only a.png with 5 bytes and b.png with 3 count, which gives 8 bytes in 2 files. The hidden file
// would add 7, the file in the subfolder 1, and following the link another 5, so each wrong
// inclusion shows as a different sum.
TEST_F(DiagnosticsExporterTest, SizesCountOnlyRegularFilesAndNeverFollowALink) {
    const fs::path images = store.imagesDirectory();
    fs::create_directories(images / "folder");
    writeFile(images / "a.png", "12345");
    writeFile(images / "b.png", "123");
    writeFile(images / ".hidden.png", "1234567");
    writeFile(images / "folder" / "c.png", "1");
    fs::create_symlink(images / "a.png", images / "link.png");
    EXPECT_EQ(bundle().storage.imagesDirectoryBytes, 8);
    EXPECT_EQ(bundle().storage.imageFileCount, 2);
    // A folder that is gone has an unknown size, not a size of zero, and an unknown value is left
    // out of the document instead of being written as null or 0.
    fs::remove_all(images);
    EXPECT_EQ(bundle().storage.imagesDirectoryBytes, std::nullopt);
    EXPECT_FALSE(parseJson(bundle().encoded())["storage"].contains("imageFileCount"));

    // A file missing from an existing folder counts as 0 bytes. A folder, a link or a missing
    // parent folder gives no size, because none of them says how large a regular file is.
    EXPECT_EQ(regularFileSize(folder / "missing"), 0);
    EXPECT_EQ(regularFileSize(folder / "Store"), std::nullopt);
    fs::create_symlink(store.databaseURL(), folder / "database-link");
    EXPECT_EQ(regularFileSize(folder / "database-link"), std::nullopt);
    EXPECT_EQ(regularFileSize(folder / "no-folder" / "file"), std::nullopt);
}

TEST_F(DiagnosticsExporterTest, TheStatusNamesRolesAndStatesButNoReasons) {
    // Replaced before relaunch() and refreshLoginItemState(), so that the model reads this
    // failure. Its reason holds a user's path, which makes it a good probe for text that must not
    // reach the export.
    dependencies.loginItemRegistrar.status = [] {
        return LoginItemRegistrationState::failed("Could not write /home/alice/.config/autostart");
    };
    relaunch();
    model().refreshLoginItemState();
    // pasteAllStack is both registered and failed, and failed twice with different codes. The
    // summary keeps all of that: roles are not merged, and the names come out in alphabetical
    // order although the report starts with pasteAllStack.
    HotkeyRegistrationReport report{
        .handlerInstallStatus = -9874,
        .registeredRoles = {GlobalHotkeyRole::pasteAllStack, GlobalHotkeyRole::activateStavel},
        .failures = {{.role = GlobalHotkeyRole::pasteAllStack, .osStatus = -9878},
                     {.role = GlobalHotkeyRole::activateStack, .osStatus = -50},
                     {.role = GlobalHotkeyRole::pasteAllStack, .osStatus = -9874}}};
    model().setHotkeyStatus(report);
    model().togglePause();

    const RuntimeStatusSummary status = bundle().status;
    EXPECT_EQ(status.loginItemState, "failed");
    EXPECT_EQ(status.hotkeyHandlerStatus, -9874);
    EXPECT_THAT(status.registeredHotkeys, ElementsAre("activateStavel", "pasteAllStack"));
    EXPECT_THAT(status.failedHotkeys,
                ElementsAre(FailedHotkeySummary{"activateStack", -50}, FailedHotkeySummary{"pasteAllStack", -9878},
                            FailedHotkeySummary{"pasteAllStack", -9874}));
    EXPECT_TRUE(status.capturePaused);
    EXPECT_TRUE(status.accessibilityTrusted);
    EXPECT_EQ(status.pasteDestination, "activeApp");
    // Searches the whole encoded document, since the reason could also slip in through a field
    // other than the status.
    EXPECT_EQ(bundle().encoded().find("alice"), std::string::npos);
}

TEST(LogRedaction, FromTheFirstPathOfALineTheRestIsReplaced) {
    // The cut starts at the beginning of the word that holds the first slash or backslash, not at
    // the slash, and runs to the end of that line. So "key=/etc/x" goes as a whole, and "1/2" is
    // taken for a path too: losing harmless words is accepted. Text after a line break stays, as
    // does a line without a slash.
    const std::pair<std::string, std::string> cases[] = {
        {"Could not open /home/alice/notes.txt now", "Could not open <path-redacted>"},
        {"Opened /etc/x\nsecond line stays", "Opened <path-redacted>\nsecond line stays"},
        {"key=/etc/x", "<path-redacted>"},  // "key=" ends in a slash, so it starts the path
        {"see file:///home/alice/x.png and more\nnext", "see <path-redacted>\nnext"},
        {"Ate 1/2 of the cake", "Ate <path-redacted>"},
        {R"(C:\Users\alice)", "<path-redacted>"},
        {"~/Documents/secret.txt", "<path-redacted>"},
        {"Stored sanitized MetricKit diagnostic report (bytes=512)",
         "Stored sanitized MetricKit diagnostic report (bytes=512)"},
    };
    for (const auto& [message, redacted] : cases) EXPECT_EQ(sanitizeLogMessage(message), redacted) << message;

    // The limit is 256 characters, and a longer message is cut without any sign of it.
    EXPECT_EQ(sanitizeLogMessage(std::string(300, 'a')), std::string(256, 'a'));
    // The cut falls among the blanks: 250 letters and 6 of the 10 blanks make 256. Trimming the
    // end afterwards would leave only 250.
    const std::string flags = text::concat(std::string(250, 'a'), std::string(10, ' '), "\U0001F1E8\U0001F1ED");
    EXPECT_EQ(text::characterCount(sanitizeLogMessage(flags)), 256u);
    // Redacted before it is cut: the long path is gone, and the marker is whole.
    EXPECT_EQ(sanitizeLogMessage(std::string(250, 'a') + " /" + std::string(300, 'b')),
              std::string(250, 'a') + " <path");
}

TEST(LogCollection, KeepsTheNewestLinesOfTheLastDayOldestFirst) {
    constexpr Logger kLog("diagnostics-test");
    // 90,000 seconds are 25 hours, one more than the window of a day. The entry is appended
    // directly because its date has to be set by hand.
    LogStore::shared().append({.date = Date::now() - 90'000, .category = "diagnostics-test", .message = "too old"});
    for (int line = 0; line < 250; ++line) kLog.notice("line ", line, " in /home/alice");
    const auto logs = collectRecentOSLogs(static_cast<std::ptrdiff_t>(kMaxLogEntries)).value();
    ASSERT_EQ(logs.size(), 200u);
    EXPECT_EQ(logs.front().message, "line 50 in <path-redacted>");
    EXPECT_EQ(logs.back().message, "line 249 in <path-redacted>");
    EXPECT_EQ(logs.back().level, "notice");
    EXPECT_EQ(logs.back().category, "diagnostics-test");
    EXPECT_TRUE(logs.back().timestamp.ends_with("Z"));
    // A limit of zero or less is raised to one, so the newest line still comes back.
    EXPECT_EQ(collectRecentOSLogs(0).value().size(), 1u);
    EXPECT_EQ(collectRecentOSLogs(-5).value().back().message, "line 249 in <path-redacted>");
    // The later "now" moves the window too: it begins 200,000 - 86,400 = 113,600 seconds ahead of
    // the present, after every line logged so far, so even a large limit finds nothing.
    EXPECT_EQ(collectRecentOSLogs(100'000, Date::now() + 200'000).value().size(), 0u);
}

TEST_F(DiagnosticsExporterTest, AnOverrideGoesInWholeAndRedactedAgain) {
    std::vector<LogEntrySummary> lines;
    // 500 lines are more than the 200 a collection keeps, which shows that the limit does not
    // apply to an override. Redaction does, so a caller cannot bring in a path this way.
    for (int line = 0; line < 500; ++line) {
        lines.push_back({.timestamp = "t", .category = "c", .level = "info", .message = text::concat(line, " at /x")});
    }
    const DiagnosticsBundle exported = bundle(lines);
    ASSERT_EQ(exported.recentLogs->size(), 500u);
    EXPECT_EQ(exported.recentLogs->at(499).message, "499 at <path-redacted>");
}

TEST_F(DiagnosticsExporterTest, TheFileIsPrivateAndNeverWrittenThroughALink) {
    const DiagnosticsBundle exported = bundle();
    const fs::path destination = folder / "Quellio-Diagnostics.json";
    // The export must replace an existing file, and the result must have the private mode whatever
    // mode the old file had.
    writeFile(destination, "old");
    writePrivateExport(exported, destination);
    EXPECT_EQ(readFile(destination), exported.encoded());
    struct stat status {};
    // lstat() does not follow links, so the mode belongs to the entry at the destination itself.
    ASSERT_EQ(lstat(destination.c_str(), &status), 0);
    // The mask takes in the set-id and sticky bits as well, so nothing beyond reading and writing
    // by the owner passes.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    fs::create_symlink(destination, folder / "link.json");
    // The export is refused even though the link points to a writable file, and the link itself is
    // left in place.
    EXPECT_THROW(writePrivateExport(exported, folder / "link.json"), FileAccessError);
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_THROW(writePrivateExport(exported, folder / ".."), FileAccessError);
    // A missing parent folder is an error; the export does not create it.
    EXPECT_THROW(writePrivateExport(exported, folder / "missing" / "x.json"), FileAccessError);
    fs::create_directory(folder / "folder.json");
    EXPECT_THROW(writePrivateExport(exported, folder / "folder.json"), FileAccessError);
    // Neither the successful export nor the refused ones may leave a hidden working file beside
    // the destination.
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().filename());
    }
    EXPECT_THAT(hidden, testing::IsEmpty());
}

TEST_F(DiagnosticsExporterTest, AnExportAfterCopyingASecretHoldsRealLinesButNoSecretAndNoHome) {
    // HOME must be set, since a std::string cannot be made from a null pointer, and it must be
    // writable, since the test puts a file there.
    const std::string home = std::getenv("HOME");
    ClipboardMonitor monitor(model(), {.enableOCR = false});
    monitor.start();
    // Polls by hand and then waits until the capture has been taken in, so that one copy is
    // finished before the next replaces it on the pasteboard.
    const auto copy = [&](const PasteboardItem& item) {
        pasteboard.write({item});
        monitor.pollPasteboard();
        ASSERT_TRUE(waitUntil([&] { return !monitor.hasPendingCaptures(); }));
    };
    PasteboardItem concealed = PasteboardItem::withString("correct horse battery staple");
    // The type alone marks the item as concealed; its data is empty.
    concealed.setData("org.nspasteboard.ConcealedType", "");
    copy(concealed);
    copy(PasteboardItem::withString("s3cr3t-api-token"));
    ASSERT_EQ(model().items()->front()->plainText, "s3cr3t-api-token");
    model().selectFirst();
    model().pasteSelected(false);
    // The paste reports its outcome later, so the export has to wait for that line or it would
    // have no real paste entry to show.
    ASSERT_TRUE(waitUntil([&] {
        const auto entries = LogStore::shared().entries();
        return std::ranges::any_of(
            entries, [](const LogEntry& entry) { return entry.message.starts_with("Paste delivery outcome="); });
    }));
    // The defaults cannot be saved below a file, and the error names the folder in the home.
    writeFile(fs::path(home) / "blocker", "");
    // A folder cannot be created below a regular file, so saving fails and logs an error with the
    // full path.
    UserDefaults unsaveable(fs::path(home) / "blocker" / "Quellio" / "defaults.json");
    unsaveable.setString("key", "value");
    // Makes sure the raw log does hold the home path; otherwise its absence from the export would
    // prove nothing.
    ASSERT_NE(LogStore::shared().entries().back().message.find(home), std::string::npos);

    const fs::path destination = folder / "Quellio-Diagnostics.json";
    // No override is given, so the lines come from the shared log that the steps above have
    // filled.
    const DiagnosticsBundle exported = exportBundle(destination, {.model = model(),
                                                                  .diagnosticsStore = &reports,
                                                                  .versionInfo = AppVersionInfo::current(),
                                                                  .homeDirectory = home});
    const std::string written = readFile(destination);
    ASSERT_TRUE(exported.recentLogs);
    EXPECT_TRUE(std::ranges::any_of(*exported.recentLogs, [](const LogEntrySummary& line) {
        return line.category == "paste" && line.message.starts_with("Paste delivery outcome=");
    }));
    EXPECT_TRUE(std::ranges::any_of(*exported.recentLogs, [](const LogEntrySummary& line) {
        return line.message.starts_with("Failed to save the defaults: ") && line.message.ends_with("<path-redacted>");
    })) << written;
    // Fragments of the secrets are searched for, so a shortened or partly redacted copy is found
    // as well.
    for (const std::string& secret : {std::string("s3cr3t"), std::string("horse battery"), home}) {
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
    }
    // Slashes are escaped in the file, so a leaked /tmp/home would stand there as \/tmp\/home and
    // the plain search above would miss it.
    EXPECT_EQ(written.find(text::joined(text::split(home, '/'), "\\/")), std::string::npos);
}

}  // namespace
}  // namespace quellio
