/*
 * Takes Quellio through first launches and checks what the welcome window, the launch notice and
 * the saved onboarding mark do together. The tests press keys in the window that has the keyboard
 * and then wait for the log, the windows on screen or the defaults file to show the result. The
 * home folder carries the state from one launch to the next, so a test that launches twice keeps
 * one home, and a test of separate cases makes a new one for each.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <utility>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/UserInput.h"

namespace quellio {
namespace {

// Two launches share one home: the first chooses a preset and finishes the welcome, the second
// must find that saved and show no welcome window.
TEST(DesktopWelcome, TheFirstLaunchWelcomesAChosenPresetWorksAtOnceAndTheNextLaunchGoesStraightOn) {
    const QuellioHome home(/*isLinked=*/false, /*isFirstLaunch=*/true);
    {
        // The block ends the first run before the second begins, while the home outside it keeps
        // what was saved.
        RunningQuellio quellio(home);
        ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "welcome"; })) << quellio.errors();
        const FrameControls controls = focusedWindowFrameControls();
        EXPECT_FALSE(controls.asksForMinimise);
        EXPECT_FALSE(controls.asksForMaximise);
        EXPECT_FALSE(controls.mayResize);
        EXPECT_FALSE(controls.mayMaximise);

        // The keyboard starts on the first preset card; the next one is the classic preset.
        userInput::press("Tab");
        userInput::press("space");
        ASSERT_TRUE(waitUntil([&] {
            return quellio.errors().find("Registered hotkey role=activateStavel shortcut=Ctrl+Shift+V") !=
                   std::string::npos;
        })) << quellio.errors();
        // The launch notice, still on screen, names the shortcut that works now.
        EXPECT_TRUE(waitUntil([&] {
            return quellio.errors().find(
                       "Launch notice: Quellio is running. There is no system tray: press Ctrl+Shift+V to open it.") !=
                   std::string::npos;
        })) << quellio.errors();

        // Return finishes the welcome and brings up the panel, which is the first showing counted
        // here.
        userInput::press("Return");
        ASSERT_TRUE(waitUntil([&] { return countOf(quellio.errors(), "Stavel show") == 1; })) << quellio.errors();
        EXPECT_TRUE(waitUntil([&] {
            return readFile(home.defaultsFile()).find(R"(\"hasCompletedOnboarding\":true)") != std::string::npos;
        }));
        // The panel holds the keyboard, which the window manager passes on as the welcome window goes, however late
        // it does so; and the chosen shortcut closes the panel and opens it again.
        ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "panel"; })) << quellio.errors();
        userInput::press("ctrl+shift+v");
        // The panel must be gone before the next press, so that the second showing is a new one
        // and not the first still open.
        ASSERT_TRUE(waitUntil([] { return !shownWindow("panel"); })) << quellio.errors();
        userInput::press("ctrl+shift+v");
        ASSERT_TRUE(waitUntil([&] { return countOf(quellio.errors(), "Stavel show") == 2; })) << quellio.errors();
        userInput::press("Escape");

        quellio.process().signal(SIGTERM);
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
        // Counted after the exit, when the log is complete, so a second welcome at any time in the
        // run would show.
        EXPECT_EQ(countOf(quellio.errors(), "Welcome window shown"), 1);
    }

    const EditorWindow editor;
    RunningQuellio again(home);
    ASSERT_TRUE(again.waitUntilCapturing()) << again.errors();
    // A count of zero says something only because the launch has already got as far as capturing.
    EXPECT_EQ(countOf(again.errors(), "Welcome window shown"), 0);
    again.process().signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0) << again.errors();
}

// With neither a tray nor a working shortcut, the notice has to point to a window, and that window
// depends on whether this is the first launch. The helper keeps the shortcut through both cases.
TEST(DesktopWelcome, WithoutATrayTheLaunchNoticeNamesNoShortcutThatAnotherProgramHoldsAndSaysWhereToChooseOne) {
    // Super+Shift+V, the shortcut that opens the panel, held by another program.
    const ChildProcess grabber({builtProgram("peer-KeyGrabber").string(), "55:65"});
    ASSERT_TRUE(waitUntil([&] { return grabber.output() == "grabbed\n"; })) << grabber.errors();
    // The texts include the line's end, so a notice that went on after them would not match.
    const std::pair<bool, std::string> cases[] = {
        {true,
         "Launch notice: Quellio is running, but there is no system tray and no shortcut opens it: choose one "
         "in the welcome window.\n"},
        {false,
         "Launch notice: Quellio is running, but there is no system tray and no shortcut opens it: choose one "
         "in Settings → Shortcuts.\n"},
    };
    for (const auto& [isFirstLaunch, notice] : cases) {
        const QuellioHome home(/*isLinked=*/false, isFirstLaunch);
        RunningQuellio quellio(home);
        // Exactly one notice is wanted; a count that had already reached 2 could not come back to
        // 1, and the wait would fail.
        ASSERT_TRUE(waitUntil([&] { return countOf(quellio.errors(), "Launch notice: ") == 1; })) << quellio.errors();
        EXPECT_THAT(quellio.errors(), testing::HasSubstr(notice));
        ASSERT_TRUE(waitUntil([&] { return shownWindow("toast").has_value(); })) << quellio.errors();
        // The window named in the notice must really be the one with the keyboard: the welcome
        // window on a first launch, otherwise the settings.
        ASSERT_TRUE(waitUntil([&] { return settledWindowRole() == (isFirstLaunch ? "welcome" : "settings"); }))
            << "the notice sends the person to a window that is not there";
        quellio.process().signal(SIGTERM);
        // Asserted, so that the next case does not run after one that failed to exit properly.
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
    }
}

// Closing the welcome window without choosing a preset counts as finishing it, and must not end
// the program with its last window.
TEST(DesktopWelcome, ClosingTheWindowCompletesOnboardingAndQuellioKeepsRunning) {
    const QuellioHome home(/*isLinked=*/false, /*isFirstLaunch=*/true);
    RunningQuellio quellio(home);
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "welcome"; })) << quellio.errors();
    userInput::press("alt+F4");
    EXPECT_TRUE(waitUntil(
        [&] { return readFile(home.defaultsFile()).find(R"(\"hasCompletedOnboarding\":true)") != std::string::npos; }));
    // Checked after the mark is saved, when the closing has been dealt with and a quit caused by
    // it could show.
    EXPECT_TRUE(quellio.process().isRunning());
    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

}  // namespace
}  // namespace quellio
