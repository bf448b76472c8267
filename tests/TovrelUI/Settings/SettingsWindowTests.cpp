/*
 * Drives the settings window through its controls and checks what reaches the model, the store and
 * the disk. Most tests build a SettingsView over the fixture's model and a SettingsWindowState;
 * the selected tab lives in that state, so a test changes tabs by writing to it and the view
 * follows. Model changes reach the widgets late, which is why tests flush the model or drain the
 * event loop before they read a label. A counter on the model's settings callback tells a real
 * write from a mere display. The tests at the end need no model and work on Qt's file dialog
 * itself.
 */
#include <gmock/gmock.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/FakeLoginItem.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelUI/Kit/Controls/PopUpButton.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Localization/ReachingQuellio.h"
#include "TovrelUI/Settings/SettingsFilePanels.h"
#include "TovrelUI/Settings/SettingsGeneralTab.h"
#include "TovrelUI/Settings/SettingsView.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// In seconds, the unit in which storeClip moves a Date back.
constexpr double kDay = 24 * 60 * 60;

// GoogleTest builds a new fixture for each test, so the model, the window state and the write
// counter start afresh.
class SettingsWindow : public testing::Test, public ModelFixture {
protected:
    SettingsWindow() {
        // Hooked up before a view exists, so a write caused by merely building or showing the
        // window is counted too.
        model().onSettingsChanged = [this] { ++settingsWrites; };
    }

    /// The window reads the system's state anew when the application becomes active, which happens whenever the window
    /// manager gets round to it: had the test acted first, that reading would replace what it caused.
    static void showActive(SettingsView& view) {
        view.show();
        // Activation comes first and draining second: work that the activation queued has then run
        // before the test goes on.
        EXPECT_TRUE(waitUntil([] { return qApp->applicationState() == Qt::ApplicationActive; }));
        drainEvents();
    }

    // A cast to a reference throws std::bad_cast when another tab is showing, so callers need the
    // General tab selected, as it is in a new state.
    SettingsGeneralTab& generalTab(SettingsView& view) { return dynamic_cast<SettingsGeneralTab&>(*view.currentTab()); }

    // Goes straight to the store, past the model, so a test calls model().reload() before it
    // looks. An age of 8 puts the date 8 × 86,400 = 691,200 seconds back.
    void storeClip(std::string text, double ageInDays) {
        store.createManualTextItem(text, std::nullopt, std::nullopt, Date::now() - ageInDays * kDay);
    }

    // Outlives the views, which tests build as locals on top of it.
    SettingsWindowState state;
    int settingsWrites = 0;
};

// A tab gets the smaller of its own height and the preferred one, in the order of
// kAllSettingsTabs. The second tab is 640 high under 808 but 600 under 600, while the last stays
// at 350 in both.
TEST(SettingsTabs, FitTheirHeightsUnderThePreferredOne) {
    const auto heights = [](qreal preferred) {
        std::vector<qreal> result;
        for (const SettingsTab tab : kAllSettingsTabs) result.push_back(SettingsView::contentHeight(tab, preferred));
        return result;
    };
    EXPECT_THAT(heights(808), ElementsAre(808, 640, 690, 350));
    EXPECT_THAT(heights(600), ElementsAre(600, 600, 600, 350));
    // Raw values are matched by case, and an unknown one gives nullopt instead of falling back to
    // some tab.
    EXPECT_EQ(settingsTabFromRawValue("Backup"), SettingsTab::backup);
    EXPECT_EQ(settingsTabFromRawValue("backup"), std::nullopt);
}

TEST(SettingsWindowStates, TellOnlyOfChanges) {
    SettingsWindowState state;
    int changes = 0;
    const Subscription observer = state.observe([&] { ++changes; });
    // General is selected from the start, so this setter reports nothing.
    state.setSelectedTab(SettingsTab::general);
    const ExternalBackupOpenRequest request{.id = Uuid::random(), .file = "/tmp/a.quelliobackup"};
    state.setPendingExternalBackupRequest(request);
    // Same id and same file: equal to the pending request, hence no report.
    state.setPendingExternalBackupRequest(request);
    // The same file opened again is a new request.
    state.setPendingExternalBackupRequest(ExternalBackupOpenRequest{.id = Uuid::random(), .file = request.file});
    // The count goes 0 for the tab, 1 for the first request, still 1 for its repeat, and 2 for the
    // new id with the old file.
    EXPECT_EQ(changes, 2);
}

TEST_F(SettingsWindow, ShowingTheGeneralTabWritesNothingAndEachSwitchWritesItsSetting) {
    SettingsView view(model(), state);
    view.show();
    drainEvents();
    // Filling the switches from the model must not pass for a click by the person.
    EXPECT_EQ(settingsWrites, 0);
    // A window that was merely looked at leaves no settings key in the defaults either.
    EXPECT_FALSE(defaults.contains(AppModel::kSettingsKey));

    SettingsGeneralTab& tab = generalTab(view);
    // A switch is looked up by the pointer to the settings member that it edits, so the test does
    // not depend on labels or row order.
    tab.switchFor(&TovrelSettings::alwaysPasteAsPlainText).click();
    EXPECT_TRUE(model().settings().alwaysPasteAsPlainText);
    tab.switchFor(&TovrelSettings::showMenuBarIcon).click();
    // This setting starts switched on, so one click turns it off, unlike the one above.
    EXPECT_FALSE(model().settings().showMenuBarIcon);
    EXPECT_EQ(settingsWrites, 2);

    // A change made elsewhere shows, and showing it writes nothing.
    model().updateSettings([](TovrelSettings& settings) { settings.alwaysPasteAsPlainText = false; });
    drainEvents();
    EXPECT_FALSE(tab.switchFor(&TovrelSettings::alwaysPasteAsPlainText).isChecked());
    // The third write is the updateSettings call itself. A fourth would mean that the switch, on
    // being set from the model, wrote the value back.
    EXPECT_EQ(settingsWrites, 3);
}

// Starts on a desktop without a tray, then runs a small tray program to see the note go away.
TEST_F(SettingsWindow, WithoutATrayTheTrayIconsRowSaysHowQuellioIsReachedAndWithOneNothing) {
    SettingsView view(model(), state);
    showActive(view);
    SettingsGeneralTab& tab = generalTab(view);
    EXPECT_EQ(tab.trayIconNote(), "This desktop has no system tray: open Quellio with Super+Shift+V.");
    // The failure carries the very binding that the settings hold for opening the window, so the
    // note can no longer recommend it.
    model().setHotkeyStatus({.failures = {{.binding = model().settings().shortcuts.activateStavel,
                                           .osStatus = hotkeyStatus::kAlreadyTaken}}});
    model().flushChanges();
    drainEvents();
    EXPECT_EQ(tab.trayIconNote(),
              "This desktop has no system tray, and no shortcut opens Quellio: choose one in the Shortcuts tab.");
    // The note is also the switch's accessible description, so a screen reader gives the same
    // explanation.
    EXPECT_EQ(tab.switchFor(&TovrelSettings::showMenuBarIcon).accessibleDescription(), tab.trayIconNote());

    {
        // Kept in a scope of its own because the tray lasts as long as this object; the closing
        // brace ends it.
        const ChildProcess tray({builtProgram("peer-Tray").string()});
        // The program prints its line once it is up. Showing the window earlier could read a
        // desktop that still has no tray.
        ASSERT_TRUE(waitUntil([&] { return tray.output() == "tray\n"; })) << tray.errors();
        // The system is read again on activation, so the window has to go away and come back to
        // learn of the tray.
        view.hide();
        showActive(view);
        EXPECT_EQ(tab.trayIconNote(), "");
    }
    // The desktop notices the end of the tray with a delay. Waiting here keeps it from reaching a
    // later test in the same run.
    EXPECT_TRUE(waitUntil([] {
        drainEvents();
        return !reachingQuellio::desktopHasTray();
    })) << "the tray is gone with its panel";
}

TEST_F(SettingsWindow, AFailedLoginItemSaysWhyUntilTheSystemIsReadAgain) {
    FakeLoginItem loginItem;
    // The registrar has to be in the dependencies before relaunch(), which brings them into use
    // for the model.
    dependencies.loginItemRegistrar = loginItem.registrar();
    relaunch();
    SettingsView view(model(), state);
    showActive(view);
    Switch& openAtLogin = generalTab(view).switchFor(&TovrelSettings::openAtLogin);
    // The fake accepts this first click, so the setting turns on and no note appears.
    openAtLogin.click();
    EXPECT_TRUE(model().settings().openAtLogin);
    EXPECT_TRUE(generalTab(view).loginItemNote().isHidden());

    loginItem.failure = "no autostart folder";
    // This click asks to switch the login item off, and the fake refuses. Setting and switch must
    // both stay on, since the system still opens the program at login.
    openAtLogin.click();
    model().flushChanges();
    drainEvents();
    EXPECT_FALSE(generalTab(view).loginItemNote().isHidden());
    EXPECT_TRUE(model().settings().openAtLogin) << "back where it was";
    EXPECT_TRUE(openAtLogin.isChecked());

    // Removed by hand meanwhile: the next reading shows it, and the failure is over.
    loginItem.failure.reset();
    // Changed behind the model's back; it learns of this from the refresh that follows.
    loginItem.state.kind = LoginItemRegistrationState::Kind::notRegistered;
    model().refreshLoginItemState();
    model().flushChanges();
    drainEvents();
    EXPECT_TRUE(generalTab(view).loginItemNote().isHidden());
    EXPECT_FALSE(openAtLogin.isChecked());
}

TEST_F(SettingsWindow, KeepHistoryChangesOnlyOnAChoiceInItsMenuAndThenAppliesAtOnce) {
    // Eight days lie between the two periods used here: the clip survives the initial month and
    // falls to the week chosen later.
    storeClip("a week old", 8);
    storeClip("fresh", 0);
    model().reload();
    SettingsView view(model(), state);
    view.show();
    PopUpButton& picker = generalTab(view).keepHistoryPicker();
    EXPECT_EQ(picker.title(), "1 Month");

    picker.setFocus();
    // Arrow keys may open the menu or move within it, but without a choice the stored period must
    // not change, because a shorter one deletes clips.
    QTest::keyClick(&picker, Qt::Key_Down);
    QTest::keyClick(&picker, Qt::Key_Up);
    // A delta of -120 is one notch of an ordinary wheel. Sent directly to the picker, it arrives
    // wherever the real pointer is.
    QWheelEvent wheel(QPointF(5, 5), picker.mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&picker, &wheel);
    drainEvents();
    // Closes the menu in case a key opened it, so the triggers below start from a closed one.
    picker.menu().hide();
    EXPECT_EQ(model().settings().keepHistory, RetentionPeriod::oneMonth);
    EXPECT_EQ(settingsWrites, 0);

    // The period that is already set starts no retention pass.
    picker.menu().actions()[2]->trigger();
    EXPECT_EQ(settingsWrites, 0);
    // Entry 2 was the month already in force; entry 1 is the week.
    picker.menu().actions()[1]->trigger();
    EXPECT_EQ(model().settings().keepHistory, RetentionPeriod::oneWeek);
    // There is no reload between the choice and this check, so the eight-day-old clip was removed
    // within the trigger itself.
    EXPECT_THAT(visibleTexts(), ElementsAre("fresh"));
    EXPECT_EQ(picker.title(), "1 Week");
}

TEST_F(SettingsWindow, TheUpdateControlsNeedAnUpdaterAndEraseAsksFirst) {
    // Built without actions: with no onCheckForUpdates callback, the button and the switch for
    // automatic checks are both disabled.
    SettingsView withoutUpdater(model(), state);
    EXPECT_FALSE(generalTab(withoutUpdater).checkForUpdatesButton().isEnabled());
    EXPECT_FALSE(generalTab(withoutUpdater).switchFor(&TovrelSettings::automaticUpdateChecks).isEnabled());

    int checks = 0;
    SettingsView view(model(), state, {.onCheckForUpdates = [&] { ++checks; }});
    view.show();
    generalTab(view).checkForUpdatesButton().click();
    EXPECT_EQ(checks, 1);

    capture("unpinned");
    // "pinned" is captured while the arguments are built, after "unpinned", so it is the newer
    // clip and comes first in the list below.
    addPinboard("Kept", {capture("pinned")});
    generalTab(view).eraseButton().click();
    // The button merely opens a question, and both clips are still there. ASSERT stops the test
    // here, since the pointer is used next.
    ASSERT_NE(view.eraseConfirmation(), nullptr);
    EXPECT_THAT(visibleTexts(), ElementsAre("pinned", "unpinned"));
    QTest::keyClick(view.eraseConfirmation(), Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(visibleTexts().size(), 2U);

    // Confirmed, it takes only what no pinboard holds.
    generalTab(view).eraseButton().click();
    ASSERT_NE(view.eraseConfirmation(), nullptr);
    // The confirmation is searched for the title of its button, so renaming that button means
    // changing this test as well.
    for (PushButton* button : view.eraseConfirmation()->findChildren<PushButton*>()) {
        if (button->title() == "Erase History") button->click();
    }
    drainEvents();
    EXPECT_THAT(visibleTexts(), ElementsAre("pinned"));
    // The pinboard itself survives along with its clip.
    EXPECT_EQ(store.fetchAllPinboards().size(), 1U);
}

TEST_F(SettingsWindow, DiagnosticsAreExportedWhereThePersonChoseAndAFailureSaysWhy) {
    // Stands for the person's choice in the panel, with nullopt as a cancel. It is captured by
    // reference, so changing it between clicks changes what the next click gets.
    std::optional<std::filesystem::path> answer;
    SettingsGeneralTab tab(model(),
                           {.chooseDiagnosticsFile = [&](QWidget*, const FilePanelRequest& request, auto chosen) {
                               EXPECT_EQ(request.proposedName, "Quellio-Diagnostics.json");
                               chosen(answer);
                           }});
    tab.exportDiagnosticsButton().click();
    // A cancel is no failure and leaves the status empty.
    EXPECT_EQ(tab.diagnosticsStatus(), "");

    answer = folder / "Reports" / "Quellio-Diagnostics.json";
    // An export does not create the folder, as the case with "Gone" below shows, so it must exist
    // beforehand.
    std::filesystem::create_directories(answer->parent_path());
    tab.exportDiagnosticsButton().click();
    // A success names just the file, whereas the failures below give the whole path.
    EXPECT_EQ(tab.diagnosticsStatus(), "Exported diagnostics to Quellio-Diagnostics.json");
    EXPECT_NE(readFile(*answer).find("{"), std::string::npos);

    // A folder where the file would go is never replaced; the earlier file stays as it was.
    answer = folder / "Reports";
    tab.exportDiagnosticsButton().click();
    EXPECT_EQ(tab.diagnosticsStatus().toStdString(),
              "Diagnostics export failed: The location is not accessible, or is a link or a folder instead of a file. "
              "File: " +
                  answer->string());

    // The file is named also where its folder has gone, and in one line whatever its name holds.
    answer = folder / "Gone" / "line\nbreak.json";
    tab.exportDiagnosticsButton().click();
    // The real line break in the name comes out as a backslash and an n, which keeps the message
    // on one line.
    EXPECT_EQ(tab.diagnosticsStatus().toStdString(), "Diagnostics export failed: The folder does not exist. File: " +
                                                         (folder / "Gone" / "line\\nbreak.json").string());
}

TEST_F(SettingsWindow, ATabChosenInTheBarIsShownAndTheSameTabIsNotWrittenAgain) {
    SettingsView view(model(), state);
    view.show();
    int changes = 0;
    const Subscription observer = state.observe([&] { ++changes; });
    state.setSelectedTab(SettingsTab::backup);
    // A cast of the pointer gives null for another kind of tab, where generalTab() would throw.
    EXPECT_EQ(dynamic_cast<SettingsGeneralTab*>(view.currentTab()), nullptr);
    // 350 is the Backup tab's own height. The window gets there through the event loop, so this
    // waits instead of checking once.
    EXPECT_TRUE(waitUntil([&] { return view.height() == 350; })) << view.height();
    state.setSelectedTab(SettingsTab::backup);
    // Two assignments of the same tab give one report.
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsWindow, TabRightAfterChoosingATabWithTheKeyboardLandsInTheNewTab) {
    SettingsView view(model(), state);
    // Keyboard focus needs an active window, so a plain show() would not do.
    showActive(view);
    QWidget* lastTabButton = nullptr;
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        if (widget->accessibleName() == "Backup") lastTabButton = widget;
    }
    ASSERT_NE(lastTabButton, nullptr);
    lastTabButton->setFocus(Qt::TabFocusReason);
    // Both keys are handled before the event loop runs again, as when they come faster than the window.
    state.setSelectedTab(SettingsTab::privacy);
    // The key goes to the button in the bar while the tab change may still be unfinished. The
    // focus must not end up in the page that is being replaced.
    QTest::keyClick(lastTabButton, Qt::Key_Tab);
    ASSERT_NE(view.focusWidget(), nullptr);
    // isAncestorOf() is false for the page itself, so a control inside it must have taken the
    // focus.
    EXPECT_TRUE(view.currentTab()->isAncestorOf(view.focusWidget()))
        << view.focusWidget()->accessibleName().toStdString();
}

TEST(SettingsFilePanel, ShowsTheSizeKindAndDateOfEveryFileWhole) {
    // The .json ending passes the filter below. Without a matching file the list would stay empty
    // and the wait for a row would fail.
    writeFile(QDir::home().filePath("A long backup name from last winter.json").toStdString(),
              std::string(123456, 'x'));
    QWidget window;
    window.show();
    bool answered = false;
    // Opening returns at once and the answer comes later through the callback, which is why the
    // dialog can be examined in between.
    SettingsFilePanels::dialogs().open(&window, {.title = "Import Backup…", .nameFilters = {"Backups (*.json)"}},
                                       [&](auto) { answered = true; });
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The details list is a child of Qt's own file dialog; a native one would offer no such widget
    // to find.
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    // Qt reads the folder in the background, so rows turn up some time after the dialog does.
    ASSERT_TRUE(waitUntil([&] {
        drainEvents();
        return details->model()->rowCount(details->rootIndex()) > 0;
    }));
    drainEvents();
    const QAbstractItemModel& files = *details->model();
    for (int row = 0; row < files.rowCount(details->rootIndex()); ++row) {
        // Starts at 1 to leave out the name column, which may be cut.
        for (int column = 1; column < details->header()->count(); ++column) {
            const QString shown = files.index(row, column, details->rootIndex()).data().toString();
            if (details->isColumnHidden(column) || shown.isEmpty()) continue;
            // Strictly wider than the text, because a cell also needs room for its margins.
            EXPECT_GT(details->columnWidth(column), details->fontMetrics().horizontalAdvance(shown))
                << shown.toStdString() << " is cut";
        }
    }
    // The callback writes to a local variable, so the dialog is closed and its answer awaited
    // before the test ends.
    dialog->reject();
    drainEvents();
    EXPECT_TRUE(answered);
}

TEST(SettingsFilePanel, TitlesTheDialogWithoutTheEllipsisOfTheButtonAndACancelChoosesNothing) {
    QWidget window;
    const SettingsFilePanels panels = SettingsFilePanels::dialogs();
    // Saving and opening go through the same checks, one after the other on the same parent
    // window.
    for (const FilePanel& panel : {panels.save, panels.open}) {
        std::vector<std::optional<std::filesystem::path>> answers;
        panel(&window, {.title = "Export Encrypted Backup…"}, [&](auto chosen) { answers.push_back(chosen); });
        auto* dialog = window.findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Export Encrypted Backup");
        dialog->reject();
        // Draining lets the closed dialog be deleted. Otherwise the second round could find the
        // first dialog again.
        drainEvents();
        // Exactly one answer, and an empty one: a cancel is neither swallowed nor reported twice.
        EXPECT_THAT(answers, ElementsAre(std::nullopt));
        EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr) << "deleted on close";
    }
}

}  // namespace
}  // namespace quellio
