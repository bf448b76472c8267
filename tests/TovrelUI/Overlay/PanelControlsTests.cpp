/*
 * Exercises the pause and sheet entries of the toolbar's menu against the model alone, and the
 * resize handle and shortcuts sheet against a panel that is on show. The menu tests build a new
 * menu for each look or choice about pausing, so they see what the model's present state offers.
 * The panel tests send real Qt events, drain the event loop, and then compare the model's settings
 * with the widgets' geometry or texts. One test also holds the README to the rows of the sheet.
 */
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "OverlayFixture.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/StavelShortcutsSheet.h"
#include "TovrelUI/Overlay/ToolbarMoreMenu.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// Finds an entry by its exact shown text. Gives null when there is none, and callers here
// dereference the result at once, so a renamed entry crashes the test instead of failing an
// expectation.
QAction* entry(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) return action;
    }
    return nullptr;
}

class MoreMenu : public testing::Test, public ModelFixture {
public:
    std::vector<QString> pauseEntries() {
        // Built without a parent, so the unique_ptr is the menu's sole owner. The titles are
        // copied out before it goes.
        std::unique_ptr<QMenu> menu(ToolbarMoreMenu::build(
            model(), [] {}, nullptr));
        std::vector<QString> titles;
        for (QAction* action : entry(*menu, "Pause Capture")->menu()->actions()) titles.push_back(action->text());
        return titles;
    }

    void choosePause(const QString& title) {
        std::unique_ptr<QMenu> menu(ToolbarMoreMenu::build(
            model(), [] {}, nullptr));
        // trigger() acts without the menu ever being on the screen, so no window or popup is
        // needed here.
        entry(*entry(*menu, "Pause Capture")->menu(), title)->trigger();
    }
};

TEST_F(MoreMenu, OffersResumeOnlyDuringAPause) {
    EXPECT_THAT(pauseEntries(), ElementsAre("For 5 minutes", "For 15 minutes", "For 1 hour", "Indefinitely"));
    // The entry says an hour while the toast counts in minutes, hence "60 min" below.
    choosePause("For 1 hour");
    EXPECT_EQ(model().pauseState().kind(), PauseState::Kind::pausedUntil);
    EXPECT_EQ(toast(), "Paused for 60 min");
    EXPECT_EQ(pauseEntries().front(), "Resume Now");
    choosePause("Resume Now");
    EXPECT_FALSE(model().isPaused());
}

TEST_F(MoreMenu, IndefinitelyNeverResumes) {
    // Chosen twice in a row: the second choice must keep the pause and not act as a switch that
    // ends it.
    for (int time = 0; time < 2; ++time) {
        choosePause("Indefinitely");
        EXPECT_EQ(model().pauseState().kind(), PauseState::Kind::pausedIndefinitely) << time;
    }
    choosePause("For 5 minutes");
    choosePause("Indefinitely");
    EXPECT_EQ(model().pauseState().kind(), PauseState::Kind::pausedIndefinitely) << "over a timed pause too";
}

TEST_F(MoreMenu, OpensSheetsAndSettingsThroughTheModel) {
    int settings = 0;
    std::unique_ptr<QMenu> menu(ToolbarMoreMenu::build(
        model(), [] {}, nullptr));
    entry(*menu, "Settings")->trigger();  // without a callback: nothing
    // Set after the menu was built, and the same menu is used again. The entry must therefore look
    // the callback up when it is triggered, not when the menu is made.
    model().onOpenSettings = [&] { ++settings; };
    entry(*menu, "Settings")->trigger();
    EXPECT_EQ(settings, 1);
    entry(*menu, "New Pinboard")->trigger();
    EXPECT_TRUE(model().isPresentingNewPinboard());
    entry(*menu, TovrelL10n::keyboardShortcutsMenu())->trigger();
    EXPECT_TRUE(model().isPresentingShortcutsSheet());
}

class PanelControls : public OverlayTest {
public:
    /// A drag of the resize handle by `dy` points on the screen, in small steps.
    void dragHandle(int dy) {
        QWidget& handle = overlay.resizeHandle();
        // Both ends of the drag are reckoned from this one screen point. The handle moves with the
        // panel while it is dragged, so a start in the handle's own coordinates would shift under
        // the pointer.
        const QPoint start = handle.mapToGlobal(handle.rect().center());
        const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            // The local position is worked out anew for each event from where the handle is now. A
            // move carries no button of its own, just the set of buttons held, as Qt reports it.
            QMouseEvent event(type, handle.mapFromGlobal(global), global,
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(&handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // One step for about every ten points: -100 gives ten moves of -10, and 1 gives 1 / 10 =
        // 0, raised to a single move. Multiplying before dividing makes the last step land exactly
        // on dy.
        const int steps = std::max(1, std::abs(dy) / 10);
        for (int step = 1; step <= steps; ++step)
            send(QEvent::MouseMove, start + QPoint(0, dy * step / steps), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::NoButton);
        drainEvents();
    }
};

TEST_F(PanelControls, TheHandleResizesByThePointersPlaceOnTheScreen) {
    showPanel();
    // Upwards is negative and makes the panel taller: 328 + 100 = 428.
    dragHandle(-100);
    EXPECT_EQ(model().settings().panelHeight, 428);
    EXPECT_EQ(panel.height(), 428);
    const int bottom = panel.geometry().bottom();
    // 428 + 100 would be 528, but the height stops at 460.
    dragHandle(-100);
    EXPECT_EQ(panel.geometry().bottom(), bottom) << "the panel grows upwards";
    EXPECT_EQ(model().settings().panelHeight, 460) << "the second drag starts where the first ended";
    dragHandle(1);
    EXPECT_EQ(model().settings().panelHeight, 460) << "shorter than the threshold";
    // 460 - 240 = 220, which is low enough for the compact mode.
    dragHandle(240);
    EXPECT_EQ(model().settings().panelHeight, 220);
    EXPECT_TRUE(model().isCompactMode());
    EXPECT_EQ(panel.height(), 220) << "no minimum of the content makes the panel taller";
}

// The README is where a person reads the keys first: every row of the sheet stands there as the sheet shows it.
TEST_F(PanelControls, TheReadmeListsEveryKeyOfTheShortcutsSheet) {
    const std::string readme = readFile(QUELLIO_README);
    std::vector<StavelShortcutsSheet::Row> rows = StavelShortcutsSheet::navigationRows(model());
    for (const StavelShortcutsSheet::Row& row : StavelShortcutsSheet::organizationRows()) rows.push_back(row);
    // Keeps the loop below from passing on an empty or shortened list.
    ASSERT_GE(rows.size(), 11U);
    for (const auto& [keys, label] : rows) {
        // The line breaks at both ends make the match a whole table line, so a row with extra text
        // or another column fails. For keys "Ctrl+F" the line must begin with "| Ctrl+F | " and
        // end right after the label's bar.
        const std::string line = "\n| " + keys.toStdString() + " | " + label.toStdString() + " |\n";
        EXPECT_NE(readme.find(line), std::string::npos) << line;
    }
}

TEST_F(PanelControls, TheShortcutsSheetShowsTheChosenModifiers) {
    showPanel();
    press(panel, Qt::Key_Slash, Qt::ControlModifier);
    StavelShortcutsSheet* sheet = overlay.shortcutsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownNavigationRows()[2].keys, "↩ / Shift+↩");
    EXPECT_EQ(sheet->shownNavigationRows()[3].keys, "Ctrl+1–Ctrl+9");

    // The sheet stays open during the change, so its rows must be refreshed in place. The names
    // differ from the keys shown: option reads as Alt and control as Super.
    model().updateSettings([](TovrelSettings& settings) {
        settings.shortcuts.quickPasteModifier = ModifierKeyChoice::option;
        settings.shortcuts.plainTextModifier = ModifierKeyChoice::control;
    });
    drainEvents();
    EXPECT_EQ(sheet->shownNavigationRows()[2].keys, "↩ / Super+↩");
    EXPECT_EQ(sheet->shownNavigationRows()[3].keys, "Alt+1–Alt+9");
    // These rows take no model, so the chosen modifiers leave them as they are.
    EXPECT_EQ(StavelShortcutsSheet::organizationRows()[0].keys, "Ctrl+F");

    // Sent to the sheet's own window, not the panel's. The model's flag must fall too, or it would
    // still claim an open sheet.
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(overlay.shortcutsSheet(), nullptr);
    EXPECT_FALSE(model().isPresentingShortcutsSheet());
}

TEST_F(PanelControls, OpeningASheetClosesTheLoupe) {
    captureAll({"one", "two"});
    bool loupeShown = false;
    model().onLoupeVisibilityChanged = [&](bool isOpen) { loupeShown = isOpen; };
    showPanel();
    model().toggleLoupe();
    ASSERT_TRUE(model().isLoupeOpen());
    // The sheet is asked for through the model, with no key or click, so the loupe has to close
    // for this way in as well.
    model().setPresentingNewPinboard(true);
    drainEvents();
    EXPECT_FALSE(model().isLoupeOpen());
    EXPECT_FALSE(loupeShown);
}

}  // namespace
}  // namespace quellio
