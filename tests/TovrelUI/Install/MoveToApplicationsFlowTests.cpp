/*
 * Checks the flow that offers to move the app into the Applications folder, from the first
 * question to the end of the old process. The fixture replaces the alerts and the desktop by
 * functions that give prepared answers and write down each call, while a real mover works on
 * bundles in a temporary folder. The order of the recorded calls is part of what is checked. A run
 * may return before the process is told to end, so tests wait for that where opening the new copy
 * comes into play. Two further tests cover the fallback texts and the search for a running copy
 * with a real process.
 */
#include <gmock/gmock.h>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelUI/Install/MoveToApplicationsFlow.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Flow = MoveToApplicationsFlow::Platform;
using Outcome = MoveToApplicationsFlow::Outcome;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A bundle whose manifest matches its files.
void makeBundle(const fs::path& bundle, const std::string& build, const std::string& program = "quellio") {
    // For build "2" this gives {"version": "1.0", "buildNumber": "2"}. The raw string stops just
    // after the opening quote of the number, and the last piece closes it.
    const std::string version = R"({"version": "1.0", "buildNumber": ")" + build + "\"}";
    writeFile(bundle / "bin/quellio", program);
    writeFile(bundle / "version.json", version);
    // Each line holds a digest, two spaces and a path relative to the bundle, as sha256sum writes
    // them. The digests come from the strings, so a file rewritten later no longer matches.
    writeFile(bundle / "manifest.sha256",
              sha256Hex(program) + "  bin/quellio\n" + sha256Hex(version) + "  version.json\n");
}

struct ShownAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;

    bool operator==(const ShownAlert&) const = default;
    // GoogleTest finds this by argument lookup and prints a readable alert when a comparison
    // fails.
    friend void PrintTo(const ShownAlert& alert, std::ostream* out) {
        *out << alert.title << " / " << alert.message << " / " << testing::PrintToString(alert.buttons);
    }
};

/// Plays the person and the desktop around a real mover, and writes down what the flow asked of them.
class MoveFlowTest : public testing::Test {
protected:
    MoveFlowTest() {
        flow.runAlert = [this](const std::string& title, const std::string& message,
                               const std::vector<std::string>& buttons) {
            // Recorded before the answer is chosen, so an alert that gets no answer is listed too.
            alerts.push_back({title, message, buttons});
            // Answers are used up front to back, one for each alert. An empty queue gives no
            // answer, the same as an alert closed without a button.
            std::optional<int> answer;
            if (!answers.empty()) answer = answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        };
        flow.runningCopy = [this](const fs::path& bundle) -> std::optional<pid_t> {
            // Only the bundle at the destination can count as running, and only after a test has
            // set a pid.
            if (bundle == destination && runningPid) return runningPid;
            return std::nullopt;
        };
        flow.activate = [this](pid_t pid) { record("activate " + std::to_string(pid)); };
        flow.openApplication = [this](const fs::path& bundle, auto done) {
            record("open " + bundle.string());
            // Without this call the flow never learns how the launch went and has to fall back on
            // its timeout. An empty error means the copy started.
            if (openAnswers) done(openError);
        };
        flow.openFolder = [this](const fs::path& folder) { record("open folder " + folder.string()); };
        flow.terminate = [this] { record("terminate"); };
        flow.isMountedDiskImage = [this](const fs::path& volume) {
            record("disk image? " + volume.string());
            return isDiskImage;
        };
        flow.ejectAfterExit = [this](const fs::path& volume) { record("eject " + volume.string()); };
        flow.pointLauncherEntriesTo = [this](const fs::path& bundle) { record("entries " + bundle.string()); };
        // The real file operations are the default; a test that needs a failure replaces single
        // ones before it runs the flow.
        flow.mover = AppMover::Operations::live();
        flow.applicationsDirectory = applications;
        // Makes a folder below "media" count as a mounted volume, so no real mount is needed.
        flow.volumeRoots = {folder / "media"};
        // Short, so the test whose new copy never answers does not hold up the run.
        flow.relaunchTimeout = std::chrono::milliseconds(50);
    }

    void record(const std::string& call) { calls.push_back(call); }
    Outcome run(AppLocationIssue issue, const fs::path& bundle) {
        return MoveToApplicationsFlow::run(issue, bundle, flow);
    }
    // Lists everything in the folder, so leftovers of a move show up as well. The folder must
    // exist, or the iterator throws.
    std::vector<fs::path> applicationsFolder() const { return {fs::directory_iterator(applications), {}}; }
    // Exactly one call counts: a second terminate makes this false again.
    bool hasTerminated() const { return std::ranges::count(calls, "terminate") == 1; }

    // Comes first because the paths below are built from it, and members are initialised in the
    // order of their declaration.
    TemporaryFolder folder;
    fs::path applications = folder / "home/Applications";
    fs::path destination = applications / "Quellio.app";
    fs::path translocated = folder / "AppTranslocation/1F2E/Quellio.app";
    fs::path onImage = folder / "media/Quellio 1.2/Quellio.app";
    Flow flow;

    // By default the person takes the first button of the first alert, "Move to Applications", and
    // leaves any later alert unanswered.
    std::vector<std::optional<int>> answers{0};
    std::optional<pid_t> runningPid;
    bool isDiskImage = true;
    bool openAnswers = true;
    std::optional<std::string> openError;
    std::vector<ShownAlert> alerts;
    std::vector<std::string> calls;
};

TEST_F(MoveFlowTest, DecliningTheMoveLaunchesHereAndTouchesNothing) {
    makeBundle(onImage, "2");
    // Index 1 is "Continue Anyway", and the empty value is an alert closed without a choice. Both
    // count as declining.
    for (const std::optional<int> answer : {std::optional<int>(1), std::optional<int>()}) {
        answers = {answer};
        EXPECT_EQ(run(AppLocationIssue::mountedDiskImage, onImage), Outcome::continueLaunching);
    }
    const ShownAlert offer{"Move Quellio to Applications",
                           "Quellio is running from the disk image. Move it to Applications so it can update and "
                           "keep your settings.",
                           {"Move to Applications", "Continue Anyway"}};
    EXPECT_THAT(alerts, ElementsAre(offer, offer));
    EXPECT_THAT(calls, IsEmpty());
    // The folder is not even created, so nothing is prepared before the person agrees.
    EXPECT_FALSE(fs::exists(applications));
}

TEST_F(MoveFlowTest, ATranslocatedCopyIsCopiedIntoPlaceAndStartedThere) {
    makeBundle(translocated, "2");
    EXPECT_EQ(run(AppLocationIssue::appTranslocation, translocated), Outcome::terminating);
    EXPECT_THAT(alerts[0].message, HasSubstr("from the folder you downloaded it to"));
    EXPECT_EQ(readFile(destination / "bin/quellio"), "quellio");
    EXPECT_THAT(applicationsFolder(), ElementsAre(destination));
    // Termination may follow after run has returned, so the full list of calls is compared only
    // once it has been recorded.
    ASSERT_TRUE(waitUntil([&] { return hasTerminated(); }));
    // Never a disk-image lookup or an ejection for a translocated copy.
    EXPECT_THAT(calls, ElementsAre("entries " + destination.string(), "open " + destination.string(), "terminate"));
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(MoveFlowTest, ACopyFromADiskImageEjectsItOnlyWhenItIsOne) {
    makeBundle(onImage, "2");
    // The volume is the folder directly below a volume root, not the bundle inside it.
    const fs::path volume = folder / "media/Quellio 1.2";
    EXPECT_EQ(run(AppLocationIssue::mountedDiskImage, onImage), Outcome::terminating);
    ASSERT_TRUE(waitUntil([&] { return hasTerminated(); }));
    // The launcher entries are changed before the new copy is opened, and the ejection is arranged
    // before terminate, while this process can still do so.
    EXPECT_THAT(calls, ElementsAre("disk image? " + volume.string(), "entries " + destination.string(),
                                   "open " + destination.string(), "eject " + volume.string(), "terminate"));

    // A second move replaces the first copy; a volume that is no loop device is left mounted.
    calls.clear();
    // The first run used up its answer; without a new one the offer would count as declined.
    answers = {0};
    isDiskImage = false;
    EXPECT_EQ(run(AppLocationIssue::mountedDiskImage, onImage), Outcome::terminating);
    ASSERT_TRUE(waitUntil([&] { return hasTerminated(); }));
    EXPECT_THAT(calls, testing::Not(testing::Contains(testing::StartsWith("eject"))));
    EXPECT_THAT(applicationsFolder(), ElementsAre(destination));
}

TEST_F(MoveFlowTest, ATamperedBundleIsRefusedAndTheOldCopyKept) {
    makeBundle(translocated, "3");
    makeBundle(destination, "1", "old");
    // Changes the program after the manifest was written, so its digest no longer fits.
    writeFile(translocated / "bin/quellio", "tampered");
    // Accepts the move, then picks "Continue Anyway" in the failure alert, which is why the
    // outcome is to go on launching.
    answers = {0, 1};

    EXPECT_EQ(run(AppLocationIssue::appTranslocation, translocated), Outcome::continueLaunching);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], (ShownAlert{"Quellio could not move itself",
                                     "Quellio could not copy itself into your Applications folder (bin/quellio has "
                                     "been changed). Your old copy, if any, is untouched.",
                                     {"Open Applications & Quit", "Continue Anyway"}}));
    EXPECT_EQ(readFile(destination / "bin/quellio"), "old");
    EXPECT_THAT(applicationsFolder(), ElementsAre(destination));  // no staged copy left behind
    // The refusal comes before any desktop step: no launcher entry is changed and nothing is
    // opened.
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(MoveFlowTest, AnOldCopyThatCouldNotBePutBackIsSaidToBeInTheTrash) {
    makeBundle(translocated, "3");
    makeBundle(destination, "1", "old");
    // The Trash takes the old copy without telling where, and the new one cannot be moved into place.
    flow.mover.trash = [](const fs::path& item) -> std::optional<fs::path> {
        // The old copy really leaves the Applications folder, but the mover gets no path back, so
        // it has nothing to restore it from.
        AppMover::Operations::live().trash(item);
        return std::nullopt;
    };
    // Fails the step after the old copy is gone; the text of the exception turns up in the alert's
    // message.
    flow.mover.move = [](const fs::path&, const fs::path&) { throw std::runtime_error("disk full"); };
    answers = {0, 1};

    EXPECT_EQ(run(AppLocationIssue::appTranslocation, translocated), Outcome::continueLaunching);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].message,
              "Quellio could not finish moving itself (disk full), and could not put your old copy back. Your old copy "
              "is in the Trash. Drag it back into your Applications folder.");
    // Neither copy is there: the old one is in the Trash and the new one never arrived.
    EXPECT_THAT(applicationsFolder(), IsEmpty());
}

TEST_F(MoveFlowTest, ARunningCopyThatIsNotOlderTakesOver) {
    makeBundle(translocated, "2");
    // Build 10 against build 2 tells numbers from text: compared as strings, "10" would sort
    // before "2" and the running copy would pass for the older one.
    makeBundle(destination, "10", "running");
    runningPid = 4242;
    answers = {0};
    EXPECT_EQ(run(AppLocationIssue::appTranslocation, translocated), Outcome::terminating);
    // No copying and no launcher entries: the running copy is brought forward and this process
    // ends.
    EXPECT_THAT(calls, ElementsAre("activate 4242", "terminate"));
    EXPECT_EQ(readFile(destination / "bin/quellio"), "running");

    // An older one must be quit first; the person may open the folder and quit.
    makeBundle(destination, "1", "running");
    calls.clear();
    // The first 0 accepts the move and the second takes the first button of the alert about the
    // older copy, which opens the folder and quits.
    answers = {0, 0};
    EXPECT_EQ(run(AppLocationIssue::appTranslocation, translocated), Outcome::terminating);
    // Alerts from the first run are still in the list, so the newest one is checked.
    EXPECT_EQ(alerts.back().message,
              "An older Quellio in your Applications folder is running. Quit it, then move this one in.");
    EXPECT_THAT(calls, ElementsAre("open folder " + applications.string(), "terminate"));
}

TEST_F(MoveFlowTest, ACopyThatWouldNotStartLeavesOnlyTheWayToQuit) {
    makeBundle(onImage, "2");
    // The move itself succeeds and only the opening reports an error, so the second alert speaks
    // of a copy already in place.
    openError = "Could not start it";
    answers = {0, std::nullopt};
    EXPECT_EQ(run(AppLocationIssue::mountedDiskImage, onImage), Outcome::terminating);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], (ShownAlert{"Quellio is in Applications",
                                     "Quellio is now in your Applications folder, but the desktop would not open it. "
                                     "Open it from there.",
                                     {"Open Applications & Quit"}}));
    // Even an alert closed without its button ends this launch, and the watchdog then does nothing more.
    EXPECT_FALSE(waitUntil([&] { return std::ranges::count(calls, "terminate") > 1; }, 0.3));
    EXPECT_TRUE(hasTerminated());
    // The disk image stays mounted when the new copy could not be started.
    EXPECT_THAT(calls, testing::Not(testing::Contains(testing::StartsWith("eject"))));
}

TEST_F(MoveFlowTest, ACopyThatNeverAnswersStillEndsThisOneAndEjects) {
    makeBundle(onImage, "2");
    // The opening is recorded but never reported back, so only the timeout can end this process.
    openAnswers = false;
    EXPECT_EQ(run(AppLocationIssue::mountedDiskImage, onImage), Outcome::terminating);
    // Right after run returns nothing has ended yet; the wait below gives the timeout its chance
    // to fire.
    EXPECT_FALSE(hasTerminated());
    ASSERT_TRUE(waitUntil([&] { return hasTerminated(); }));
    EXPECT_EQ(calls.back(), "terminate");
    // The ejection is arranged just before the end, the same order as after a launch that was
    // confirmed.
    EXPECT_EQ(calls[calls.size() - 2], "eject " + (folder / "media/Quellio 1.2").string());
}

TEST(MoveFallbackPrompt, SpeaksOfThisDesktopButLeavesADetailAsItIs) {
    using Reason = MoveToApplicationsFallback::Reason;
    EXPECT_EQ(MoveFallbackPromptModel::make({Reason::alreadyInApplications}).message,
              "Quellio is already in your Applications folder, but the desktop opened it from a temporary location. "
              "Open it from the Applications folder in the file manager.");
    // The flow's own words say "the desktop" and "the file manager", but a detail is passed on
    // letter for letter in the brackets, even when it names another system.
    EXPECT_EQ(MoveFallbackPromptModel::make({Reason::copyFailed, "macOS Finder"}).message,
              "Quellio could not copy itself into your Applications folder (macOS Finder). Your old copy, if any, is "
              "untouched.");
}

TEST(MoveToApplicationsFlow, FindsOnlyAnotherProcessOfTheBundle) {
    const TemporaryFolder folder;
    const fs::path bundle = folder / "Quellio.app";
    fs::create_directories(bundle / "bin");
    // A copy of sleep gives a real program inside the bundle that can keep running without doing
    // anything.
    fs::copy_file("/bin/sleep", bundle / "bin/quellio");
    // The program file exists but nobody runs it, so finding the file alone is not enough.
    EXPECT_EQ(MoveToApplicationsFlow::runningCopy(bundle), std::nullopt);

    ChildProcess copy({(bundle / "bin/quellio").string(), "600"});
    // The child needs a moment before it runs the bundle's program, so the lookup is repeated
    // until it gives the child's pid.
    ASSERT_TRUE(waitUntil([&] { return MoveToApplicationsFlow::runningCopy(bundle) == copy.pid(); }));
    // The child is tied to its own bundle: a different path finds nothing.
    EXPECT_EQ(MoveToApplicationsFlow::runningCopy(folder / "Other.app"), std::nullopt);
}

}  // namespace
}  // namespace quellio
