/*
 * Covers what happens between asking for a paste or copy and its outcome. The model writes the
 * pasteboard and asks the panel to hide at once, while the key stroke follows later and may be
 * dropped if things have changed by then. The fixture records hide requests and floating messages,
 * and fakes for the pasteboard, desktop and usage show the rest. Further tests cover opening clips
 * in other programs and clips whose content is gone.
 */
#include <gmock/gmock.h>

#include "Support/Core/Wait.h"
#include "Support/ModelFixture.h"
#include "Support/OpenedUrls.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppVersionInfo.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Records each request to hide the panel with its flag, which is true when a key stroke is to
// follow, and keeps only the latest floating message.
class ModelPaste : public testing::Test, public ModelFixture {
protected:
    ModelPaste() {
        model().onStavelShouldHide = [this](bool directPasteFollows) { hides.push_back(directPasteFollows); };
        model().onExternalToast = [this](const std::string& message) { floatingToast = message; };
    }

    // The in-flight count is set while a direct paste is on its way and cleared when its turn is
    // over, whether the key stroke was posted or dropped. Success has to be checked separately.
    bool waitForTheKeyStrokesTurn() {
        return waitUntil([this] { return !model().stackSync().inFlightDirectChangeCount; });
    }

    bool pasteboardHasHTML() { return pasteboard.contents()->html().has_value(); }

    std::vector<bool> hides;
    std::string floatingToast;
};

TEST_F(ModelPaste, HidesThePanelWritesOldestFirstAndCountsThePasteOnceItIsPosted) {
    // captureAll takes the texts in the order the strip shows them, so "first" is the oldest.
    // Pasting several clips reverses that order.
    captureAll({"third", "second", "first"});
    model().selectAllVisible();
    model().pasteSelected(false);
    EXPECT_THAT(hides, ElementsAre(true));
    EXPECT_EQ(pasteboard.string(), "first\nsecond\nthird");
    // The paste is not counted yet, because its key stroke can still fail.
    EXPECT_EQ(desktop.keyStrokeCount, 0);
    EXPECT_THAT(usage.features, IsEmpty());

    ASSERT_TRUE(waitForTheKeyStrokesTurn());
    EXPECT_EQ(desktop.keyStrokeCount, 1);
    EXPECT_THAT(usage.features, ElementsAre(UsageFeature::paste));
    EXPECT_EQ(toast(), "");
}

TEST_F(ModelPaste, QuickPasteCountsFromOneWithinTheStrip) {
    captureAll({"one", "two"});
    // With two clips the valid slots are 1 and 2. The others must do nothing, not even hide the
    // panel.
    for (const int slot : {-1, 0, 3}) model().quickPaste(slot, false);
    EXPECT_THAT(hides, IsEmpty());
    model().quickPaste(2, false);
    EXPECT_EQ(pasteboard.string(), "two");
    EXPECT_THAT(usage.features, ElementsAre(UsageFeature::quickPaste));
}

TEST_F(ModelPaste, AlwaysPlainTextAppliesToPastesButNotToCopies) {
    capture(ClipItem{.kind = ClipKind::richText, .plainText = "bold", .htmlString = "<b>bold</b>"});
    model().updateSettings([](auto& settings) { settings.alwaysPasteAsPlainText = true; });
    // The copy comes first because the paste replaces what is on the pasteboard. It keeps the HTML
    // although the setting is already on.
    model().copySelectedToClipboard(false);
    EXPECT_TRUE(pasteboardHasHTML());
    EXPECT_EQ(toast(), "Copied to clipboard");
    EXPECT_THAT(hides, IsEmpty());

    model().pasteSelected(false);
    EXPECT_FALSE(pasteboardHasHTML());
    ASSERT_TRUE(waitForTheKeyStrokesTurn());
    EXPECT_THAT(usage.features, ElementsAre(UsageFeature::copy, UsageFeature::pastePlainText));
}

TEST_F(ModelPaste, WithTheClipboardAsItsDestinationAPasteOnlyCopies) {
    capture("clip");
    model().updateSettings([](auto& settings) { settings.pasteDestination = PasteDestination::clipboardOnly; });
    model().pasteSelected(false);
    EXPECT_THAT(hides, ElementsAre(false));
    EXPECT_EQ(pasteboard.string(), "clip");
    // The other fields are at their defaults, so no direct paste is in flight and no key stroke
    // will follow.
    EXPECT_EQ(model().stackSync(), PasteStackSyncState{.pendingOneShotChangeCount = pasteboard.changeCount()});
    EXPECT_EQ(toast(), "");
}

// Each case changes the desktop or the pasteboard after the write and before the key stroke's
// turn. In the third case the clip is no longer on the pasteboard, so the message must not say
// that it was copied.
TEST_F(ModelPaste, APasteThatDidNotHappenSaysWhy) {
    struct Case {
        std::function<void()> meanwhile;
        const char* onPasteboard;
        std::string message;
    };
    const Case cases[] = {
        {[&] { desktop.front.reset(); }, "clip", "Copied — focus changed before direct paste"},
        {[&] { desktop.keyStrokesFail = true; }, "clip", "Copied — direct paste failed, press Ctrl+V"},
        {[&] { pasteboard.write({PasteboardItem::withString("other")}); }, "other",
         "An earlier item was not pasted — clipboard changed. Retry it from history."},
    };
    capture("clip");
    for (const auto& [meanwhile, onPasteboard, message] : cases) {
        // Puts back the frontmost program and the working key strokes that an earlier case took
        // away.
        desktop = {};
        model().pasteSelected(false);
        meanwhile();
        ASSERT_TRUE(waitForTheKeyStrokesTurn());
        EXPECT_EQ(floatingToast, message);
        EXPECT_EQ(pasteboard.string(), onPasteboard);
        EXPECT_EQ(desktop.keyStrokeCount, 0);
    }
    EXPECT_THAT(usage.features, IsEmpty());
}

TEST_F(ModelPaste, WithoutTrustItCopiesAndOffersTheGuide) {
    capture("clip");
    desktop.isTrusted = false;
    model().pasteSelected(false);
    EXPECT_EQ(pasteboard.string(), "clip");
    EXPECT_EQ(toast(), platformText(DirectPastePermissionCopy::current().fallbackToastMessage()));
    // Empties the recorded message, so that the check below can tell that no second plain toast
    // was sent.
    EXPECT_EQ(std::exchange(floatingToast, ""), toast());

    std::function<void()> offeredAction;
    // With this handler set, the offer comes with an action in place of the plain floating
    // message. Running the action starts the guide.
    model().onExternalActionToast = [&](const auto&, const auto&, auto action) { offeredAction = action; };
    model().onPresentPermissionGuide = [] {};
    model().pasteSelected(false);
    EXPECT_EQ(floatingToast, "");
    offeredAction();
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::guiding);
}

TEST_F(ModelPaste, APasteOnItsWayMayOutliveTheModel) {
    capture("clip");
    model().pasteSelected(false);
    relaunch();
    // Waits on the desktop, because the new model knows nothing of the paste that the old one
    // began. The key stroke still goes out, but the usage count went with the old model.
    ASSERT_TRUE(waitUntil([&] { return desktop.keyStrokeCount == 1; }));
    EXPECT_THAT(usage.features, IsEmpty());
}

TEST_F(ModelPaste, EachCopyWritesItsTextAndConfirmsOnlyWhatWasWritten) {
    // The hexadecimal pairs give the RGB text below: 25 is 37, 63 is 99 and EB is 235.
    const ClipRef color = capture(ClipItem{.kind = ClipKind::color, .plainText = "#2563EB"});
    // The blank in front and the line break at the end tell the two OCR copies apart: one keeps
    // them, the other trims them.
    const ClipRef scan = capture(ClipItem{.kind = ClipKind::image, .ocrText = " Total 42\n"});
    struct Case {
        std::function<void()> copy;
        const char* text;
        const char* toast;
    };
    const Case cases[] = {
        {[&] { model().copyItem(color->id, /*asPlainText=*/true); }, "#2563EB", "Copied as plain text"},
        {[&] { model().copyColorRGB(*color); }, "rgb(37, 99, 235)", "Copied RGB"},
        {[&] { model().copyOCRText(scan); }, " Total 42\n", "Copied recognized text"},
        {[&] { model().copyCleanedOCRText(*scan); }, "Total 42", "Copied recognized text"},
        {[&] {
             model().copyAppVersionToClipboard({"1.4", "52", ""});
         },
         "Quellio 1.4 (Build 52)", "Copied Quellio 1.4 (Build 52)"},
    };
    // Each copy is first refused and then let through. A refused one must not confirm anything or
    // count as used, which is why the features at the end hold no repeats.
    for (const Case& each : cases) {
        pasteboard.refusesWrites = true;
        each.copy();
        EXPECT_EQ(toast(), "Could not write to the clipboard") << each.text;
        pasteboard.refusesWrites = false;
        each.copy();
        EXPECT_EQ(pasteboard.string(), each.text);
        EXPECT_EQ(toast(), each.toast);
    }
    EXPECT_THAT(usage.features,
                ElementsAre(UsageFeature::copy, UsageFeature::colorCopied, UsageFeature::ocrTextCopied));
}

TEST_F(ModelPaste, AFailedWriteIsReportedAndPastesNothing) {
    capture("clip");
    pasteboard.refusesWrites = true;
    model().pasteSelected(false);
    EXPECT_EQ(floatingToast, "Could not write to the clipboard");
    // Nothing is left in flight, so no key stroke can paste whatever the pasteboard held before.
    EXPECT_EQ(model().stackSync(), PasteStackSyncState{});
}

TEST_F(ModelPaste, NoOtherClipStandsInForOneThatIsGone) {
    // This clip stays in the history, so a fallback to a neighbour would show up as a write or a
    // hidden panel.
    capture(ClipItem{.kind = ClipKind::link, .plainText = "https://example.org/secret"});
    const Uuid gone = capture("deleted")->id;
    model().deleteItems({gone});
    const int changeCount = pasteboard.changeCount();

    model().pasteItem(gone, false);
    model().copyItem(gone);
    model().openItemExternal(gone);
    // Selecting a missing clip must not leave another one selected for the three calls that
    // follow.
    model().selectSingle(gone);
    model().pasteSelected(false);
    model().copySelectedToClipboard(false);
    model().openSelectedExternal();
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    EXPECT_THAT(hides, IsEmpty());
}

TEST_F(ModelPaste, APictureThatIsGoneLeavesTheClipboardAsItWasAndSaysSo) {
    model().copyItem(capture("copied before")->id);
    const int changeCount = pasteboard.changeCount();
    // One picture has no file name at all, the other names a file that this test never writes.
    // Both count as not kept.
    const ClipRef gone = capture({.kind = ClipKind::image, .plainText = "Image (300 × 200)", .ocrText = "words"});
    const ClipRef missing = capture({.kind = ClipKind::image, .plainText = "/a/x.png", .imageFilename = "x.png"});

    model().copyItem(gone->id);
    EXPECT_EQ(toast(), "This picture was not kept, so there is nothing to copy.");
    model().pasteItem(missing->id, false);
    EXPECT_EQ(toast(), "This picture was not kept, so there is nothing to paste.");
    model().selectSingle(gone->id);
    // Two selected pictures call for the plural message.
    model().toggleSelection(missing->id);
    model().copySelectedToClipboard(false);
    EXPECT_EQ(toast(), "These pictures were not kept, so there is nothing to copy.");
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    EXPECT_EQ(pasteboard.string(), "copied before");
    EXPECT_THAT(hides, IsEmpty());

    model().selectSingle(gone->id);
    // As plain text the first picture still has something to give: its recognized text, not the
    // "Image (300 × 200)" label.
    model().copySelectedToClipboard(true);
    EXPECT_EQ(pasteboard.string(), "words") << "the recognized text is still there";
}

TEST_F(ModelPaste, OpensOnlyWebLinksAndFiles) {
    // The handler would accept ftp too, so the missing ftp address shows that the model itself
    // declined it.
    OpenedUrls opened({"https", "ftp", "file"});
    const auto file = writeFile(folder / "notes.txt", "notes");
    const ClipItem clips[] = {
        {.kind = ClipKind::link, .plainText = "Home", .urlString = "HTTPS://example.org/a"},
        {.kind = ClipKind::link, .plainText = "ftp://example.org/b"},
        {.kind = ClipKind::link, .plainText = "file://" + file.string()},
        {.kind = ClipKind::text, .plainText = "https://example.org/c"},
        {.kind = ClipKind::file, .filePaths = {file, "/other"}},
    };
    for (const ClipItem& clip : clips) model().openItemExternal(capture(clip)->id);
    // The scheme comes out in lower case, and "/other", the second path of the file clip, is not
    // opened.
    EXPECT_THAT(opened.urls(), ElementsAre("https://example.org/a", "file://" + file.string()));
    EXPECT_THAT(hides, ElementsAre(false, false));
}

TEST_F(ModelPaste, AClipThatNothingHereOpensSaysSoAndKeepsThePanel) {
    // No opener at all: nothing on the search path, and no handler of the tests' own.
    const TemporaryFolder emptyPath;
    // Copied into a string, since setenv may invalidate what getenv returned. Between here and the
    // restoring call only EXPECT is used: a failing ASSERT would return early and leave later
    // tests with the empty path.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", emptyPath.path().c_str(), 1);
    const auto file = writeFile(folder / "notes.txt", "notes");
    model().openItemExternal(capture(ClipItem{.kind = ClipKind::file, .filePaths = {file}})->id);
    EXPECT_EQ(toast(), "No application on this desktop opens this file.");
    model().openItemExternal(capture(ClipItem{.kind = ClipKind::link, .plainText = "https://example.org/a"})->id);
    EXPECT_EQ(toast(), "No application on this desktop opens links: install a web browser and xdg-utils.");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_THAT(hides, IsEmpty());
}

TEST_F(ModelPaste, AFileThatIsGoneIsNamedInsteadOfOpened) {
    OpenedUrls opened({"file"});
    // The line break in the name is shown as a backslash and an n, which keeps the message on one
    // line.
    const auto gone = folder / "moved\naway.txt";
    model().openItemExternal(capture(ClipItem{.kind = ClipKind::file, .filePaths = {gone}})->id);
    EXPECT_EQ(toast(), "The file is no longer there: " + (folder / "moved\\naway.txt").string());
    // A handler for files is registered, so the empty list means that the model looked for the
    // file first.
    EXPECT_THAT(opened.urls(), IsEmpty());
    EXPECT_THAT(hides, IsEmpty());
}

}  // namespace
}  // namespace quellio
