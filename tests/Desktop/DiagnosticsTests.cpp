/*
 * Runs the built program as a child process and judges it by its exit status and by the files it
 * leaves in a home of its own. The first test crashes it, then launches it twice more and decodes
 * the report that appears in the store. The second looks in the settings file for the statistics
 * identifier after a demo run and a real one.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Frame = SanitizedMetricKitReport::Frame;

// With the error code, a folder that does not exist gives an empty list instead of an exception,
// so this can be asked before any report was written.
std::vector<fs::path> reportFiles(const fs::path& storeFolder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(storeFolder / "Diagnostics", error)) files.push_back(entry.path());
    return files;
}

// Searches depth first: a frame counts if it is the program's own or if any frame nested below it
// is. Frames without subframes end the recursion.
bool holdsOwnFrame(const std::vector<Frame>& frames) {
    return std::ranges::any_of(frames, [](const Frame& frame) {
        return frame.binary == "Quellio" || (frame.subFrames && holdsOwnFrame(*frame.subFrames));
    });
}

TEST(DesktopDiagnostics, AFatalSignalLeavesOneSanitisedReportAfterTheNextLaunch) {
    const QuellioHome home;
    {
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        quellio.process().signal(SIGSEGV);
        // Death by a signal reads as 128 plus its number, so SIGSEGV, 11 on Linux, gives 139.
        ASSERT_EQ(quellio.waitForExit(), 128 + SIGSEGV) << quellio.errors();
    }
    // The crashed run itself leaves no report; the next launch writes it.
    EXPECT_THAT(reportFiles(home.storeFolder()), testing::IsEmpty());

    // The first round must turn the crash into a report, and the second must not add another. Both
    // end by SIGTERM with status 0, so neither is a new crash to report.
    for (int launch = 0; launch < 2; ++launch) {
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        quellio.process().signal(SIGTERM);
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();

        // Delivered once: the launch after the next finds the same single report.
        const std::vector<fs::path> files = reportFiles(home.storeFolder());
        ASSERT_EQ(files.size(), 1u) << launch;
        EXPECT_TRUE(files.front().filename().string().starts_with("metrickit-"));
        const Bytes text = readFile(files.front());
        const auto report = SanitizedMetricKitReport::decoded(text);
        ASSERT_TRUE(report) << text;
        ASSERT_EQ(report->entries.size(), 1u);
        const SanitizedMetricKitReport::DiagnosticEntry& crash = report->entries.front();
        EXPECT_EQ(crash.category, "crash");
        EXPECT_EQ(crash.signal, SIGSEGV);
        EXPECT_EQ(crash.applicationVersion, "1.0.0");
        EXPECT_EQ(crash.platformArchitecture, "x86_64");
        ASSERT_EQ(crash.callStacks.size(), 1u);
        EXPECT_TRUE(crash.callStacks.front().threadAttributed);
        EXPECT_TRUE(holdsOwnFrame(crash.callStacks.front().frames)) << text;
        // Not one path: no slash, written escaped or not.
        EXPECT_EQ(text.find('/'), std::string::npos) << text;
        // A path could lose its slashes and still give itself away, so the name of the test's
        // folder must be missing too.
        EXPECT_EQ(text.find(home.folder.path().filename().string()), std::string::npos);
    }
}

TEST(DesktopDiagnostics, StatisticsAreKeptOnlyForTheRealStore) {
    const QuellioHome home;
    const fs::path defaults = home.folder / "config" / "Quellio" / "defaults.json";
    // Both runs share one settings file, so the demo run has to come first: an identifier stored
    // by the real run would still be there.
    for (const bool isDemo : {true, false}) {
        std::vector<std::string> arguments;
        if (isDemo) arguments = {"--demo-store", (home.folder / "demo").string()};
        RunningQuellio quellio(home, arguments);
        const fs::path records = (isDemo ? home.folder / "demo" : home.storeFolder()) / "Crash Records";
        ASSERT_TRUE(waitUntil([&] { return fs::is_directory(records); })) << quellio.errors();
        quellio.process().signal(SIGTERM);
        // The settings are read only after the exit, when the program can no longer be writing
        // them.
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
        // The build names no analytics service, so even the real store's client sends nothing.
        EXPECT_EQ(readFile(defaults).find("app.quellio.usageStatistics.installID") != std::string::npos, !isDemo)
            << readFile(defaults);
    }
}

}  // namespace
}  // namespace quellio
