/*
 * Runs the whole application delegate inside the test and works its tray icon and menu as a person
 * would. The fixture writes the settings, starts the delegate on a temporary store and finds the
 * menu among the top-level widgets; the tests then trigger entries or emit the icon's activation
 * signal. What follows is read from the menu, from the visible windows or from the log. Entries
 * are looked up again after each change, because the menu is rebuilt while the menu object itself
 * stays.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {
namespace {

using ::testing::ElementsAre;

/// The tray's menu of a running delegate: the one menu that offers to quit.
QMenu* statusMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!menu) continue;
        for (const QAction* action : menu->actions()) {
            if (action->text() == "Quit Quellio") return menu;
        }
    }
    return nullptr;
}

/// Each entry as the person reads it; a separator is "-", and a disabled entry is in brackets.
std::vector<std::string> titles(const QMenu& menu) {
    std::vector<std::string> titles;
    for (const QAction* action : menu.actions()) {
        // Qt writes a literal ampersand as "&&", because a single one marks a mnemonic. The
        // replacement works on a copy, so the action keeps its text.
        const std::string title = action->isSeparator() ? "-" : action->text().replace("&&", "&").toStdString();
        titles.push_back(action->isEnabled() ? title : "[" + title + "]");
    }
    return titles;
}

QAction* entry(const QMenu& menu, std::string_view title) {
    for (QAction* action : menu.actions()) {
        if (action->text().replace("&&", "&").toStdString() == title) return action;
    }
    return nullptr;
}

/// The whole program in this process, on a demo store, with onboarding done so that no welcome window opens.
class StatusMenuTest : public ::testing::Test {
protected:
    void launch() {
        // The setting must be on disk before the delegate is made, or it would start as if
        // onboarding were still to be done.
        UserDefaults(UserDefaults::standardFile())
            .setString("app.quellio.Quellio.settings.v1", R"({"hasCompletedOnboarding":true})");
        delegate_ = std::make_unique<TovrelAppDelegate>(
            LaunchArguments::parse({"quellio", "--demo-store", (store_ / "Store").string()}), std::nullopt);
        delegate_->applicationWillFinishLaunching();
        delegate_->applicationDidFinishLaunching();
        ASSERT_NE(statusMenu(), nullptr);
    }

    void TearDown() override {
        // The delegate goes before its settings file, and the store folder, a member declared
        // earlier than the delegate, goes after both.
        delegate_.reset();
        std::filesystem::remove(UserDefaults::standardFile());
    }

    TemporaryFolder store_;
    std::unique_ptr<TovrelAppDelegate> delegate_;
};

TEST_F(StatusMenuTest, OffersItsEntriesInOrderAndEachPauseTurnsIntoResumeAndBack) {
    launch();
    QMenu& menu = *statusMenu();
    EXPECT_THAT(titles(menu), ElementsAre("Show Quellio (Super+Shift+V)", "-", "Pause Capture", "-", "About Quellio",
                                          "[Check for Updates…]", "Welcome & Shortcuts…", "Settings…", "Quit Quellio"));

    for (const std::string_view duration : {"For 5 minutes", "For 15 minutes", "For 1 hour", "Indefinitely"}) {
        // Fetched anew in each round, since the submenu of the round before belonged to an entry
        // that has been replaced.
        QMenu* durations = entry(menu, "Pause Capture")->menu();
        ASSERT_NE(durations, nullptr);
        EXPECT_THAT(titles(*durations), ElementsAre("For 5 minutes", "For 15 minutes", "For 1 hour", "Indefinitely"));
        entry(*durations, duration)->trigger();
        ASSERT_NE(entry(menu, "Resume Capture"), nullptr) << duration;
        EXPECT_EQ(entry(menu, "Pause Capture"), nullptr);
        entry(menu, "Resume Capture")->trigger();
        ASSERT_NE(entry(menu, "Pause Capture"), nullptr) << duration;
    }
    // The menu is rebuilt on every change, and the submenus it built before have gone with their entries.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Four rounds of pausing and resuming rebuilt the menu many times, yet only the submenu of the
    // present Pause Capture entry may remain. Deferred deletions had to be delivered by hand
    // above, as no event loop runs here.
    EXPECT_EQ(menu.findChildren<QMenu*>().size(), 1);
}

bool isPanelShown() {
    return std::ranges::any_of(QApplication::topLevelWidgets(), [](const QWidget* window) {
        return dynamic_cast<const KeyableOverlayPanel*>(window) && window->isVisible();
    });
}

TEST_F(StatusMenuTest, ALeftClickOnTheTrayIconTogglesThePanelAndOnlyARightClickOpensTheMenu) {
    launch();
    QSystemTrayIcon* item = delegate_->statusItem();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(isPanelShown());
    for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick}) {
        Q_EMIT item->activated(reason);
        // Lets a reaction that was queued run first, so that a panel opened late would still be
        // noticed.
        QApplication::processEvents();
        EXPECT_FALSE(isPanelShown()) << reason;
    }
    Q_EMIT item->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(waitUntil(isPanelShown));
    EXPECT_FALSE(statusMenu()->isVisible());
    Q_EMIT item->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(waitUntil([] { return !isPanelShown(); }));
}

TEST_F(StatusMenuTest, AShortcutHeldElsewhereLeadsTheMenuAndItsEntryOpensTheShortcutsTab) {
    ChildProcess holder({builtProgram("peer-DesktopClient").string(), "hold-stavel-shortcut"});
    // The other process must report that it holds the shortcut before the launch, or the delegate
    // could get it first and no warning would appear.
    ASSERT_TRUE(waitUntil([&] { return holder.output().find("held 0") != std::string::npos; }))
        << holder.output() << holder.errors();
    launch();
    QMenu& menu = *statusMenu();
    const std::vector<std::string> entries = titles(menu);
    ASSERT_GE(entries.size(), 3);
    // The opening bracket comes from titles() and shows that the warning is a disabled entry,
    // there to be read and not clicked.
    EXPECT_THAT(entries[0], ::testing::StartsWith("[⚠️ "));
    EXPECT_THAT(entries[0], ::testing::HasSubstr("Super+Shift+V"));
    EXPECT_EQ(entries[1], "Fix Shortcut in Settings…");
    EXPECT_EQ(entries[2], "-");

    // The failed launch opened the settings on the shortcut already; closed, the entry brings them back there.
    const auto shortcutsShown = [] {
        return std::ranges::count_if(LogStore::shared().entries(), [](const LogEntry& entry) {
            return entry.message == "Settings window shown tab=Shortcuts";
        });
    };
    // The log is shared by the whole process and may hold entries of earlier launches, so the test
    // compares against this count instead of a fixed number.
    const auto before = shortcutsShown();
    EXPECT_GE(before, 1);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &menu) window->hide();
    }
    entry(menu, "Fix Shortcut in Settings…")->trigger();
    EXPECT_EQ(shortcutsShown(), before + 1);
    holder.signal(SIGTERM);
    EXPECT_TRUE(holder.wait());
}

}  // namespace
}  // namespace quellio
