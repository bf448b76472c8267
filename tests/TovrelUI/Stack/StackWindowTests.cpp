/*
 * Drives the Paste Stack window through its controller and compares what it shows with the stack
 * in the model. Changes go into the model first, and the view follows when flushChanges() runs, so
 * tests flush before they read rows, captions or menu states. Clips are captured into the model
 * and then pushed onto the stack, which holds only their ids; a row needs the clip behind its id.
 * The last test follows the window's fade, where several hides can overlap.
 */
#include <gmock/gmock.h>

#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Kit/Controls/RoundSymbolButton.h"
#include "TovrelUI/Stack/StackPanelController.h"
#include "TovrelUI/Stack/StackPanelView.h"
#include "TovrelUI/Stack/StackRow.h"

namespace quellio {
namespace {

using testing::ElementsAre;

/// A model with the Paste Stack switched on, which the program never has.
class StackWindow : public testing::Test, public ModelFixture {
public:
    StackWindow() {
        dependencies.allowPasteStack = true;
        // The switch takes effect through the relaunch, and the controller has to come after it so
        // that it is built on the model the relaunch leaves.
        relaunch();
        controller = std::make_unique<StackPanelController>(model());
    }

    std::vector<std::string> stackTexts() {
        std::vector<std::string> texts;
        // Each id must still have its clip, as the lookup gives null for one that is not loaded.
        for (const Uuid id : model().pasteStack().itemIDs()) texts.push_back(model().itemByID(id)->plainText);
        return texts;
    }
    std::vector<int> rowPositions(StackPanelView& view) {
        model().flushChanges();
        std::vector<int> positions;
        // Counted from one, as places in the whole stack and not among the rows that happen to be
        // drawn.
        for (const StackRow* row : view.rows()) positions.push_back(row->index() + 1);
        return positions;
    }
    std::vector<bool> menuStates(StackPanelView& view) {
        std::vector<bool> states;
        for (const QAction* entry : view.optionsMenu().actions()) {
            if (!entry->isSeparator()) states.push_back(entry->isEnabled());
        }
        return states;
    }
    void push(const std::vector<std::string>& texts) {
        std::vector<ClipRef> clips;
        for (const std::string& text : texts) clips.push_back(capture(text));
        model().pushItemsToStack(clips);
        model().flushChanges();
    }

    std::unique_ptr<StackPanelController> controller;
    StackPanelView& view() { return controller->view(); }
};

TEST_F(StackWindow, AnEmptyStackOffersNothingToPaste) {
    model().activateStackFromStavel();
    model().flushChanges();
    EXPECT_TRUE(view().showsEmptyState());
    EXPECT_EQ(view().countText(), "0");
    EXPECT_FALSE(view().pasteAllButton().isEnabled());
    EXPECT_FALSE(view().pasteNextButton().isEnabled());
    // The only entry left enabled is the plain text switch at the end, which needs no clips.
    EXPECT_THAT(menuStates(view()), ElementsAre(false, false, false, true));
    EXPECT_EQ(view().emptyCaption(), "Then press Ctrl+V sequentially or click Paste All.");

    model().updateSettings([](TovrelSettings& settings) { settings.shortcuts.enablePasteAllGlobalShortcut = true; });
    model().flushChanges();
    EXPECT_EQ(view().emptyCaption(), "Then press Ctrl+V sequentially or Super+Ctrl+Alt+V to paste all.");
    EXPECT_EQ(view().optionsMenu().actions().at(1)->text(), "Paste All (Super+Ctrl+Alt+V)");
}

TEST_F(StackWindow, RowsKeepTheirPositionsWhenAClipIsGone) {
    push({"first", "second"});
    // The random id belongs to no clip and lands at the front, so it takes place 1 without a row,
    // and the two real clips keep 2 and 3. The count still includes it.
    model().updatePasteStack([](PasteStackModel& stack) { stack.push(Uuid::random()); });
    ASSERT_EQ(model().itemByID(model().pasteStack().itemIDs().front()), nullptr) << "a clip that is not loaded";
    EXPECT_THAT(rowPositions(view()), ElementsAre(2, 3));
    EXPECT_EQ(view().countText(), "3");
    EXPECT_THAT(menuStates(view()), ElementsAre(true, true, true, true));
    // Asked relative to the view, because the window itself is never shown in this test.
    EXPECT_TRUE(view().undoButton().isVisibleTo(&view()));
}

TEST_F(StackWindow, DraggingARowOntoAnotherReordersTheStack) {
    const ClipRef elsewhere = capture("from the panel");
    push({"one", "two", "three"});
    const std::vector<Uuid> ids = model().pasteStack().itemIDs();
    const std::vector<std::string> before = stackTexts();
    // With the order 0, 1, 2, the first row is dragged down onto the last and goes behind it,
    // giving 1, 2, 0.
    StackRow::reorder(model(), ids[0], ids[2]);
    EXPECT_THAT(stackTexts(), ElementsAre(before[1], before[2], before[0])) << "below the third: after it";
    // The same row now stands last and is dragged up onto the first, so it goes in front, which
    // restores 0, 1, 2.
    StackRow::reorder(model(), ids[0], ids[1]);
    EXPECT_THAT(stackTexts(), ElementsAre(before[0], before[1], before[2])) << "above: before it";

    StackRow::reorder(model(), elsewhere->id, ids[1]);
    EXPECT_EQ(stackTexts().size(), 3u) << "a clip from elsewhere is not added";
}

TEST_F(StackWindow, RemovingTheLastRowClosesTheStackAndSaysSo) {
    std::vector<bool> reports;
    model().onStackVisibilityChanged = [&](bool isOpen) { reports.push_back(isOpen); };
    push({"only"});
    // Drops whatever the push reported, so that the one report left at the end can only come from
    // the removal.
    reports.clear();
    model().flushChanges();
    view().rows().front()->removeButton().click();
    EXPECT_FALSE(model().pasteStack().isOpen());
    EXPECT_THAT(reports, ElementsAre(false));
}

TEST_F(StackWindow, PlainTextShowsItsBadgeAndCheckmark) {
    push({"some text"});
    EXPECT_FALSE(view().showsPlainBadge());
    view().optionsMenu().actions().back()->trigger();
    model().flushChanges();
    EXPECT_TRUE(view().showsPlainBadge());
    EXPECT_TRUE(view().optionsMenu().actions().back()->isChecked());
}

TEST_F(StackWindow, TheNoticeFollowsDirectPasteAccess) {
    desktop.isTrusted = false;
    model().refreshAccessibilityAccess();
    model().flushChanges();
    EXPECT_TRUE(view().showsAccessNotice());
    // Only the desktop changes here and no refresh is asked for, so the notice can go away only if
    // show() reads the access itself.
    desktop.isTrusted = true;
    controller->show();  // reads the access again
    EXPECT_FALSE(view().showsAccessNotice());
}

TEST_F(StackWindow, RowsSayWhereAClipComesFromAndCutPathsInTheMiddle) {
    ClipItem link{.kind = ClipKind::link, .plainText = "https://example.com/a/very/long/path"};
    link.urlString = link.plainText;
    link.sourceAppName = "  Browser ";
    const ClipRef plainLink = capture(link);
    link.customTitle = " Docs ";
    link.plainText = "https://example.com/docs\nsecond line";
    const ClipRef titledLink = capture(link);
    push({});
    model().pushItemsToStack({plainLink, titledLink});
    model().flushChanges();

    // The source name is trimmed of its spaces before it is joined to the summary.
    EXPECT_EQ(StackRow::subtitle(*plainLink), "Browser · " + plainLink->metadataSummary());
    // With a title of its own, the clip uses the second line for its text, where the line break
    // becomes a space.
    EXPECT_EQ(StackRow::subtitle(*titledLink), "https://example.com/docs second line");
    const std::vector<StackRow*> rows = view().rows();
    ASSERT_EQ(rows.size(), 2u);
    // Adding the two answers demands that exactly one row cuts its title in the middle, without
    // relying on the order in which the clips were pushed.
    EXPECT_EQ(rows[0]->truncatesTitleInTheMiddle() + rows[1]->truncatesTitleInTheMiddle(), 1);
}

TEST_F(StackWindow, OnlyTheNewestHideOrdersTheWindowOut) {
    controller->hide();
    EXPECT_EQ(controller->transitionGeneration(), 0u) << "a never-shown window is left alone";

    controller->show();
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible(); }));
    controller->hide();
    // Waiting until the fade has begun makes sure that the second hide falls into a running one.
    // The end of the first must then not order the window out.
    ASSERT_TRUE(waitUntil([&] { return controller->alpha() < 1; }));
    controller->hide();
    EXPECT_TRUE(controller->panel().isVisible()) << "the first end is stale";
    ASSERT_TRUE(waitUntil([&] { return !controller->panel().isVisible(); }));
    // Both values are back at 1 once the window is gone, so the next show does not start from a
    // faded or shrunken panel.
    EXPECT_EQ(controller->alpha(), 1);
    EXPECT_EQ(controller->scale(), 1);

    SystemAppearance::setOverride(SystemAppearance{.reduceMotion = true});
    controller->show();
    controller->hide();
    EXPECT_EQ(controller->scale(), 1) << "only a fade";
    ASSERT_TRUE(waitUntil([&] { return !controller->panel().isVisible(); }));
    // The override is static and would otherwise carry reduced motion into the tests that run
    // after this one.
    SystemAppearance::setOverride(std::nullopt);
}

}  // namespace
}  // namespace quellio
