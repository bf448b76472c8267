/*
 * Checks delivery into other applications: a clip is written to the clipboard at once, and a key
 * stroke in the target pastes it a little later. deliver() reports the first half by its outcome,
 * and the callback reports the second as a result once the event loop runs. The first tests use
 * the fixture's simulated desktop and pasteboard, so that they can interfere between the halves.
 * The rest use the real clipboard, real keys and real editors and terminals.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include "Support/DesktopFiles.h"
#include "Support/EditorWindow.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/UserInput.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {
namespace {

using enum PasteDeliveryOutcome;
using enum DirectPasteResult;
using testing::ElementsAre;

// Collects the completions, which arrive after deliver() has returned, in the order they come.
class DirectPasteTest : public testing::Test, public ModelFixture {
protected:
    // An empty optional means that nothing reached the clipboard, which differs from the outcomes
    // that mean copied but not pasted.
    std::optional<PasteDeliveryOutcome> deliver(DirectPasteService& service, const std::string& text,
                                                bool isDirect = true) {
        const auto delivery = service.deliver(std::vector{capture(text)}, false, isDirect, store,
                                              [this](DirectPasteResult result, int) { results.push_back(result); });
        return delivery ? std::optional(delivery->outcome) : std::nullopt;
    }

    /// Waits for this many completions, and forgets them.
    std::vector<DirectPasteResult> takeResults(std::size_t count = 1) {
        // Waits for at least this many, so one too many is returned as well and fails the caller's
        // comparison.
        EXPECT_TRUE(waitUntil([&] { return results.size() >= count; }));
        return std::exchange(results, {});
    }

    std::vector<DirectPasteResult> results;
};

// Each obstacle costs only the key stroke: the text is still copied, so the user can paste by
// hand. Only a refused write leaves nothing to report but the empty optional.
TEST_F(DirectPasteTest, FallsBackToCopyingWheneverItCannotPaste) {
    // The application in front is now this process itself, which is no target to paste into. The
    // editor is kept to be put back.
    const auto editor = std::exchange(desktop.front, RunningApplication{.processID = getpid()});
    EXPECT_EQ(deliver(directPaste, "no target yet"), copiedToClipboard);
    desktop.front = editor;
    EXPECT_EQ(deliver(directPaste, "not asked to", false), copiedToClipboard);

    // A copy of the simulated platform in which only bringing the target to the front fails; it
    // needs a service of its own, since the platform is given at construction.
    DirectPastePlatform windowIsGone = desktop.platform();
    windowIsGone.targetActivator = [](const RunningApplication&) { return false; };
    DirectPasteService service(pasteboard, exporter, windowIsGone);
    EXPECT_EQ(deliver(service, "window is gone"), copiedToClipboard);

    desktop.isTrusted = false;
    EXPECT_EQ(deliver(directPaste, "untrusted"), copiedOnlyMissingAccessibility);
    EXPECT_EQ(pasteboard.string(), "untrusted");

    desktop.isTrusted = true;
    pasteboard.refusesWrites = true;
    EXPECT_EQ(deliver(directPaste, "refused"), std::nullopt);

    // Whatever those had scheduled would run before this one.
    pasteboard.refusesWrites = false;
    // This last delivery works, and a single result and key stroke prove that none of the failed
    // ones left something scheduled.
    EXPECT_EQ(deliver(directPaste, "pasted"), pastedDirectly);
    EXPECT_THAT(takeResults(), ElementsAre(posted));
    EXPECT_EQ(desktop.keyStrokeCount, 1);
}

// deliver() announces a paste before the key stroke is sent. If the focus or the clipboard changes
// in between, the stroke would go to the wrong window or paste the wrong text, so the service
// looks again just before sending it.
TEST_F(DirectPasteTest, SaysWhatCameBetweenTheWriteAndTheKeyStroke) {
    const std::pair<std::function<void()>, DirectPasteResult> cases[] = {
        {[&] { desktop.front.reset(); }, focusChanged},
        {[&] { desktop.front->processID = -3; }, focusChanged},
        {[&] { desktop.front->window = 2; }, focusChanged},
        {[&] { pasteboard.write({PasteboardItem::withString("newer")}); }, clipboardChanged},
        {[&] { desktop.keyStrokesFail = true; }, keyStrokeFailed},
    };
    for (const auto& [interfere, expected] : cases) {
        // Starts each case from a fresh desktop, because the one before has changed its front
        // application or made its keys fail.
        desktop = {};
        ASSERT_EQ(deliver(directPaste, "clip"), pastedDirectly);
        interfere();
        EXPECT_THAT(takeResults(), ElementsAre(expected));
        // After a failure the clip stays on the clipboard for pasting by hand, but a newer content
        // is not overwritten with it.
        EXPECT_EQ(pasteboard.string(), expected == clipboardChanged ? "newer" : "clip");
        EXPECT_TRUE(desktop.keyStrokesFail || desktop.keyStrokeCount == 0);
    }
}

TEST_F(DirectPasteTest, OnlyTheLatestDeliveryOfALivingServiceIsPasted) {
    deliver(directPaste, "first");
    deliver(directPaste, "second");
    // The second write changed the clipboard under the first delivery, so the first gives up and
    // the text is pasted once.
    EXPECT_THAT(takeResults(2), ElementsAre(clipboardChanged, posted));

    // The service is a temporary and is destroyed at the end of this statement, before the event
    // loop can run the scheduled stroke. Its caller must still hear of an end, and no key may be
    // sent.
    deliver(*std::make_unique<DirectPasteService>(pasteboard, exporter, desktop.platform()), "orphan");
    EXPECT_THAT(takeResults(), ElementsAre(keyStrokeFailed));
    EXPECT_EQ(desktop.keyStrokeCount, 1);
}

// The marker belongs to one change count and is used up by the first match. The wrong count asked
// first must not consume it, or the write would later be taken for somebody else's.
TEST_F(DirectPasteTest, MarksItsOwnWriteAndOwnsUpToItOnce) {
    const int count = directPaste.copySelfOriginString("#FFFFFF").value();
    EXPECT_THAT(pasteboard.contents()->types(), testing::Contains(DirectPasteService::kSelfOriginMarkerType));
    EXPECT_FALSE(directPaste.consumeOwnWriteMarkerIfMatching(count - 1));
    EXPECT_TRUE(directPaste.consumeOwnWriteMarkerIfMatching(count));
    EXPECT_FALSE(directPaste.consumeOwnWriteMarkerIfMatching(count));
}

// Nothing can be given out, so nothing may be written: an empty write would still wipe what the
// user had copied before. The unchanged count shows that no write took place.
TEST_F(DirectPasteTest, APictureThatIsGoneLeavesTheClipboardAsItWas) {
    directPaste.copyToPasteboard(std::vector{capture("kept")}, false, store);
    const int changeCount = pasteboard.changeCount();
    const ClipRef gone = capture({.kind = ClipKind::image, .plainText = "Image (300 × 200)"});
    EXPECT_EQ(directPaste.copyToPasteboard(std::vector{gone}, false, store), std::nullopt);
    EXPECT_EQ(directPaste.deliver(std::vector{gone}, false, true, store), std::nullopt);
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    EXPECT_EQ(pasteboard.string(), "kept");

    // Empties the contents without moving the change count, so the count passed to offerAgain
    // still matches and only the lost picture can be the reason for its refusal.
    pasteboard.fill({});  // as an owner that went away leaves it
    EXPECT_EQ(directPaste.offerAgain(gone, changeCount, store), std::nullopt);
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
}

// The first request prompts, the second opens the settings, and seeing trust in the third round
// starts over, so that a later loss of trust prompts again. The checker says no throughout, so
// each request has something to ask for.
TEST_F(DirectPasteTest, PromptsOnceThenOpensTheSettingsUntilTrustIsSeen) {
    std::string calls;
    DirectPasteService service(pasteboard, exporter,
                               {.accessibilityChecker = [] { return false; },
                                .accessibilityPrompter = [&] { calls += "prompt "; },
                                .accessibilitySettingsOpener = [&] { calls += "settings "; }});
    for (const bool isTrusted : {false, false, true}) {
        service.noteAccessibilityTrust(isTrusted);
        service.promptForAccessibilityAccess();
    }
    EXPECT_EQ(calls, "prompt settings prompt ");
}

/// With the real clipboard, real keys and real applications.
class DirectPasteOnDesktopTest : public DirectPasteTest {
protected:
    /// As the panel does it, once for each of the keys that the user may still be holding.
    void pasteWithEachHeldKey(const std::function<void(const std::string& pastedSoFar)>& expectArrival) {
        // The target is never cleared between rounds, so the expected text grows. A paste that was
        // lost or came twice shows up in the next comparison.
        std::string pasted;
        for (const std::string held : {"", "shift", "alt", "super+shift"}) {
            SCOPED_TRACE("holding " + held);
            OverlayWindow panel(OverlayRole::panel);
            // Must come before the panel shows, while the target is still in front.
            service.rememberFrontmostApplication();
            panel.show();
            // The keys go down while the panel is open and nothing here releases them. A held
            // shift or alt would turn the paste shortcut into another one, so the service has to
            // deal with them, and no key may be down afterwards.
            if (!held.empty()) userInput::hold(held);
            panel.hide();
            EXPECT_EQ(deliver(service, "é" + held + "\n"), pastedDirectly);
            EXPECT_THAT(takeResults(), ElementsAre(posted));
            EXPECT_FALSE(userInput::isAnyKeyDown());
            expectArrival(pasted += "é" + held + "\n");
        }
    }

    static bool comesToFront(const ChildProcess& application) {
        // The window reported in front and the window with the keyboard focus can differ for a
        // moment while an application starts. Keys sent then would go elsewhere, so both must
        // agree.
        return waitUntil([&] {
            const auto front = frontApplication::current();
            return front && front->processID == application.pid() && userInput::focusedWindow() == front->window;
        });
    }

    /// xterm with `cat` in it, saving what it is given.
    ChildProcess startTerminal(std::vector<std::string> command) {
        // With sh -c, the first argument after the script becomes $0, so the path needs no quoting
        // inside the script. Everything after -e belongs to the command, so xterm's own options
        // have to stand before it. The terminal passes input on line by line, which is why each
        // pasted text ends in a line break.
        command.insert(command.end(), {"-u8", "-e", "sh", "-c", "cat > \"$0\"", received});
        return ChildProcess(command);
    }

    void expectInFile(const std::string& text) const {
        EXPECT_TRUE(waitUntil([&] { return readFile(received) == text; })) << readFile(received);
    }

    // Exists and is empty from the start, so it can be read before anything arrives.
    const std::filesystem::path received = writeFile(folder / "received.txt", "");
    const std::unique_ptr<Pasteboard> clipboard = Pasteboard::openGeneral();
    // Uses the clipboard declared above it, so the order of the two members matters. No platform
    // is passed, unlike in the simulated tests.
    DirectPasteService service{*clipboard, exporter};
};

TEST_F(DirectPasteOnDesktopTest, PastesIntoAQtEditor) {
    const EditorWindow editor;
    pasteWithEachHeldKey([&](const std::string& text) { EXPECT_EQ(editor.waitForText(text), text); });
}

TEST_F(DirectPasteOnDesktopTest, PastesIntoAGtkEditor) {
    // Without --disable-server a running mousepad could take over the file, and the process
    // started here would never own the front window. The memory backend keeps the user's settings
    // out of the test.
    const ChildProcess editor({"mousepad", "--disable-server", received},
                              {.environment = {{"GSETTINGS_BACKEND", "memory"}, {"NO_AT_BRIDGE", "1"}}});
    ASSERT_TRUE(comesToFront(editor));
    pasteWithEachHeldKey([&](const std::string& text) {
        EXPECT_TRUE(waitUntil([&] {
            // Saves again at every look, because a save may come before the paste has arrived.
            userInput::press("ctrl+s");
            return readFile(received) == text;
        })) << readFile(received);
    });
}

TEST_F(DirectPasteOnDesktopTest, PastesIntoXtermThroughThePrimarySelection) {
    const ChildProcess terminal = startTerminal({"xterm"});
    ASSERT_TRUE(comesToFront(terminal));
    pasteWithEachHeldKey([&](const std::string& text) { expectInFile(text); });
}

// xterm plays another terminal here: the desktop entry marks "console" as a terminal emulator, the
// window class and name match it, and the translation adds Ctrl+Shift+V for the clipboard, which
// xterm does not bind by itself.
TEST_F(DirectPasteOnDesktopTest, PastesIntoOtherTerminalsWithShift) {
    installApplication("console", "Categories=TerminalEmulator;\n");
    const ChildProcess terminal =
        startTerminal({"xterm", "-class", "Console", "-name", "console", "-xrm",
                       "*VT100.translations: #override Ctrl Shift <Key>v: insert-selection(CLIPBOARD)"});
    ASSERT_TRUE(comesToFront(terminal));
    pasteWithEachHeldKey([&](const std::string& text) { expectInFile(text); });
}

TEST_F(DirectPasteOnDesktopTest, ReturnsToTheTargetFromAWindowOfOurOwn) {
    const EditorWindow editor;
    // The editor has to be remembered now, since the settings window below takes the front and is
    // one of our own, not a target.
    service.rememberFrontmostApplication();
    QWidget settings;
    settings.show();
    ASSERT_TRUE(userInput::activate(settings.winId()));
    service.directPasteDelay = std::chrono::seconds(1);  // a loaded machine's window manager is slow
    EXPECT_EQ(deliver(service, "back"), pastedDirectly);
    EXPECT_EQ(editor.waitForText("back"), "back");

    // Selects the pasted text so that the copy shortcut has something to copy. The count is read
    // before the request because the editor answers later, in its own time.
    userInput::press("ctrl+a");
    const int count = clipboard->changeCount();
    service.captureSelectionViaCopyShortcut();
    EXPECT_TRUE(waitUntil([&] { return clipboard->changeCount() > count; }));
}

}  // namespace
}  // namespace quellio
