/*
 * Checks that the search field, the filter ribbon and the toolbar stay in step with the model in
 * both directions. Keys and clicks go in through the panel's windows and are read back from the
 * model's query, focus or settings. Changes made on the model are read back from the widgets once
 * events are drained. The last tests cover the notice about failed shortcuts, the pause badge, the
 * compact button and the toast.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "OverlayFixture.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/StavelFilterRibbon.h"
#include "TovrelUI/Overlay/StavelNoticePill.h"
#include "TovrelUI/Overlay/StavelSearchControlView.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// The members build on one another in this order: the field is reached through the search control,
// so it has to be declared after it.
class Search : public OverlayTest {
public:
    std::vector<ClipRef> clips = captureAll({"apple", "apricot", "banana"});
    StavelSearchControlView& search = overlay.searchControl();
    QLineEdit& field = search.field();
};

TEST_F(Search, TypingNarrowsTheCardsAndReturnPastesTheMatch) {
    showPanel();
    typeIntoPanel("ba");
    // The focus and the letters may arrive later than the key events, so both are waited for
    // before anything is read.
    ASSERT_TRUE(waitUntil([&] { return field.hasFocus() && field.text() == "ba"; }));
    EXPECT_TRUE(model().isSearchFocused());
    EXPECT_THAT(visibleTexts(), ElementsAre("banana"));

    // Sent to the panel's window while the search still has the focus, and it must paste the one
    // card that is left.
    press(panel, Qt::Key_Return);
    EXPECT_EQ(pasteboard.string(), "banana");
}

TEST_F(Search, TheFieldIsWrittenOnlyWhenTheModelHoldsAnotherText) {
    showPanel();
    typeIntoPanel("ap");
    ASSERT_TRUE(waitUntil([&] { return field.text() == "ap"; }));
    // Between the two letters. QLineEdit::setText puts the caret at the end, so writing the same
    // "ap" again would move it to 2.
    field.setCursorPosition(1);
    model().setShowAllFilters(true);  // any other change of the model
    drainEvents();
    EXPECT_EQ(field.cursorPosition(), 1) << "an unchanged text keeps the caret";

    // Now the model holds a text that the field does not, and the field must take it over.
    model().setSearchText("apri");
    drainEvents();
    EXPECT_EQ(field.text(), "apri");
    EXPECT_THAT(visibleTexts(), ElementsAre("apricot"));
}

TEST_F(Search, FocusFollowsTheModelAndTheClick) {
    showPanel();
    click(field);
    EXPECT_TRUE(model().isSearchFocused());
    // Down hands the keyboard from the field to the cards, and the model's flag has to fall
    // together with the field's own focus.
    press(panel, Qt::Key_Down);
    EXPECT_FALSE(model().isSearchFocused());
    EXPECT_FALSE(field.hasFocus());
    press(panel, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field.hasFocus());
}

TEST_F(Search, TheTrailingSlotShowsTheClearButtonOrTheKeyHint) {
    showPanel();
    // The slot holds at most one of the two. Spaces alone count as an empty text, and a quick
    // filter alone leaves the hint in place, while a date range brings the clear button. An empty
    // field with the focus shows neither.
    const struct {
        SearchQuery query;
        bool isFocused;
        bool showsClear;
        bool showsHint;
    } cases[] = {{{}, false, false, true},
                 {{.text = "   "}, false, false, true},
                 {{}, true, false, false},
                 {{.text = "ap"}, false, true, false},
                 {{.quickFilter = QuickClipFilter::text}, false, false, true},
                 {{.dateRange = DateRangeFilter::today}, false, true, false}};
    for (const auto& [query, isFocused, showsClear, showsHint] : cases) {
        model().setSearchQuery(query);
        // Set before the model asks for the focus, and left on for the rows that follow.
        if (isFocused) panel.allowAutomaticTextFieldFocus = true;
        model().setSearchFocused(isFocused);
        drainEvents();
        EXPECT_EQ(search.clearButton().isVisibleTo(&search), showsClear) << query.text << isFocused;
        EXPECT_EQ(search.keyHint().isVisibleTo(&search), showsHint) << query.text << isFocused;
    }
}

TEST_F(Search, ClearingEmptiesTheWholeQueryAndClosesTheRibbon) {
    showPanel();
    // Sets filters besides the text, so that clearing the text alone would fail the comparison
    // with an empty query.
    model().setSearchQuery({.text = "ap", .kindFilter = ClipKind::text, .quickFilter = QuickClipFilter::text});
    model().setShowAllFilters(true);
    drainEvents();
    click(search.clearButton());
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
    EXPECT_FALSE(model().showAllFilters());
    EXPECT_EQ(visibleTexts().size(), clips.size());
}

TEST_F(Search, ASecondaryFilterHoldsTheRibbonOpen) {
    showPanel();
    StavelFilterRibbon& ribbon = overlay.filterRibbon();
    ToolbarButton& toggle = search.filterToggle();
    EXPECT_FALSE(ribbon.isShown());
    click(toggle);
    EXPECT_TRUE(model().showAllFilters() && ribbon.isShown());
    EXPECT_EQ(toggle.accessibleName(), "Hide filters");

    // An app filter has no sign outside the ribbon in this test, so switching the ribbon off
    // lowers the model's flag but leaves it shown. It closes once the reset has removed the filter
    // too.
    model().setSearchQuery({.sourceAppFilter = "Editor"});
    click(toggle);
    EXPECT_FALSE(model().showAllFilters());
    EXPECT_TRUE(ribbon.isShown()) << "an app filter keeps it up";
    // Calls the button directly, since a mouse click needs a settled position.
    ribbon.resetButton().click();  // the ribbon may still be sliding in
    drainEvents();
    EXPECT_FALSE(ribbon.isShown());
    EXPECT_EQ(toggle.accessibleName(), "Show filters");
}

TEST_F(Search, TheRibbonWritesEachFacetIntoTheQuery) {
    showPanel();
    model().setShowAllFilters(true);
    model().setSearchQuery({.quickFilter = QuickClipFilter::text});
    drainEvents();
    StavelFilterRibbon& ribbon = overlay.filterRibbon();
    EXPECT_EQ(ribbon.matchCountText(), TovrelL10n::matchCount(3));

    ribbon.openTypeMenu();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Captures the menu variable by reference, so after the second opening it searches the new
    // menu. The cast at the end gives both returns the one type that a lambda needs.
    const auto entry = [&](const QString& title) {
        for (QAction* action : menu->actions()) {
            if (action->text() == title) return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    // The three clips are all text, so choosing links takes the count from 3 to 0.
    entry("Link")->trigger();
    menu->close();
    drainEvents();
    EXPECT_EQ(model().searchQuery().kindFilter, ClipKind::link);
    EXPECT_FALSE(model().searchQuery().quickFilter) << "a kind replaces the quick filter";
    EXPECT_EQ(ribbon.matchCountText(), TovrelL10n::matchCount(0));
    EXPECT_FALSE(ribbon.resetButton().isHidden());

    ribbon.openTypeMenu();
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    entry("Link")->trigger();
    menu->close();
    drainEvents();
    EXPECT_FALSE(model().searchQuery().kindFilter) << "the kind that is set, chosen again, is cleared";
}

TEST(StavelNotice, ShowsOnlyAFailedRegistration) {
    // A default report stands for no failure and gives no notice at all.
    EXPECT_FALSE(StavelNotice::of({}));
    const auto notice = StavelNotice::of({.handlerInstallStatus = hotkeyStatus::kNoEventHandler});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message, "Global shortcuts unavailable");
}

// Two captured clips, so that an arrow key has a second card to go to.
class Toolbar : public OverlayTest {
public:
    std::vector<ClipRef> clips = captureAll({"one", "two"});
};

TEST_F(Toolbar, TheNoticeComesAndGoesWithTheShortcutsAndOpensTheirSettings) {
    showPanel();
    EXPECT_EQ(overlay.notice(), nullptr);
    int shortcutSettings = 0;
    int settings = 0;
    model().onOpenSettings = [&] { ++settings; };
    model().setHotkeyStatus({.handlerInstallStatus = -9878});
    drainEvents();
    StavelNoticePill* notice = overlay.notice();
    ASSERT_NE(notice, nullptr);
    click(notice->actionButton());
    EXPECT_EQ(settings, 1) << "without a shortcuts page, the settings";
    // Set while the notice is already up: its button must look for the callback at the click, and
    // prefer it to the general settings.
    model().onOpenShortcutSettings = [&] { ++shortcutSettings; };
    click(notice->actionButton());
    EXPECT_EQ(shortcutSettings, 1);
    EXPECT_EQ(settings, 1);

    // A report without a failure has to take the notice away again, not just change its text.
    model().setHotkeyStatus({});
    drainEvents();
    EXPECT_EQ(overlay.notice(), nullptr);
}

TEST_F(Toolbar, ThePausedBadgeResumesAndTheCompactButtonRestoresTheHeight) {
    showPanel();
    EXPECT_FALSE(overlay.pausedBadge().isVisibleTo(&overlay));
    model().togglePause();
    drainEvents();
    ASSERT_TRUE(overlay.pausedBadge().isVisibleTo(&overlay));
    // Measured with the badge on show. After resuming, the row must be narrower, so a hidden badge
    // may keep no space.
    const int widthWhileActive = overlay.rightControls().sizeHint().width();
    click(overlay.pausedBadge());
    EXPECT_FALSE(model().isPaused());
    EXPECT_EQ(toast(), "Clipboard capture resumed");
    EXPECT_FALSE(overlay.pausedBadge().isVisibleTo(&overlay));
    EXPECT_LT(overlay.rightControls().sizeHint().width(), widthWhileActive);

    // At 220 the panel is compact and offers the button, which goes back to 328 in both the
    // settings and the window.
    controller.updatePanelHeight(220);
    drainEvents();
    ASSERT_TRUE(overlay.compactButton().isVisibleTo(&overlay));
    click(overlay.compactButton());
    EXPECT_EQ(model().settings().panelHeight, 328);
    EXPECT_EQ(panel.height(), 328);
    EXPECT_FALSE(overlay.compactButton().isVisibleTo(&overlay));
}

TEST_F(Toolbar, ButtonsLeaveTheKeyboardToTheCards) {
    showPanel();
    click(overlay.settingsButton());
    EXPECT_FALSE(overlay.settingsButton().hasFocus());
    // The arrow has to reach the cards straight after the click, which fails if the button took
    // the focus.
    press(panel, Qt::Key_Right);
    EXPECT_THAT(selectedTexts(), ElementsAre("two"));
}

TEST_F(Toolbar, TheToastCapsuleFollowsTheModel) {
    showPanel();
    EXPECT_FALSE(overlay.toastText());
    model().showToast("Saved");
    drainEvents();
    EXPECT_EQ(overlay.toastText(), "Saved");
    // The first toast is still up, and the second must replace its text without waiting for it to
    // go.
    model().showToast("Saved again");
    drainEvents();
    EXPECT_EQ(overlay.toastText(), "Saved again");
    // The toast leaves by itself, so this wait has a limit of its own.
    EXPECT_TRUE(waitUntil([&] { return !overlay.toastText(); }, 10));
}

}  // namespace
}  // namespace quellio
