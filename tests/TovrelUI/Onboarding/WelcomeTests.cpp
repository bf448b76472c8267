/*
 * Drives a real welcome window over the fixture's model: a test clicks a control or changes the
 * model, calls settle(), then reads settings, titles and texts back. The hotkey status, the
 * desktop's trust and the login item are set by hand, so failures and recoveries can be played
 * through in order. What comes from the system rather than the model is taken up when the page
 * reads it anew, as in refreshFromSystem() or when the window shows. Some tests make further
 * windows over the same model, and a window manager must be running, since activation, placing and
 * on-screen size are waited for.
 */
#include <gmock/gmock.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/FakeLoginItem.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/X11/XConnection.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/ShortcutPresetCard.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Localization/ReachingQuellio.h"
#include "TovrelUI/Onboarding/WelcomeWindow.h"

namespace quellio {
namespace {

using Phase = DirectPasteAccessPhase;

// The window is declared after the fake login item, and the model comes from a base class, so the
// window is destroyed before either of them.
class Welcome : public testing::Test, public ModelFixture {
public:
    // The order counts: the fake registrar is among the dependencies before relaunch(), and the
    // window is made last because it is handed whatever model() returns at that moment.
    Welcome() {
        dependencies.loginItemRegistrar = loginItem.registrar();
        relaunch();
        window = std::make_unique<WelcomeWindow>(
            model(), [this] { ++panelOpenings; }, [] {});
        window->show();
        // The page reads the system's state anew when the application becomes active, which happens whenever the
        // window manager gets round to it: had the test acted first, that reading would replace what it caused.
        EXPECT_TRUE(waitUntil([] { return qApp->applicationState() == Qt::ApplicationActive; }));
        // Handles what the activation has queued, so that the page's reading of the system is over
        // before the test's first act.
        drainEvents();
    }

    WelcomeView& view() { return window->view(); }
    // Flushes first and drains second: a flush may queue work for the widgets, and in the other
    // order that work would still be waiting when the test reads the page.
    void settle() {
        model().flushChanges();
        drainEvents();
    }

    FakeLoginItem loginItem;
    std::unique_ptr<WelcomeWindow> window;
    // Counts calls of the window's first callback, the one that opens the panel; the second
    // callback does nothing in these tests.
    int panelOpenings = 0;
};

// Follows a preset from card to settings to button title, starting from the side-by-side preset
// that is selected at first. Both of the preset's shortcuts must arrive in the settings, while the
// button names only the one that activates the Stavel.
TEST_F(Welcome, APresetCardAppliesItsShortcutsAtOnceAndTheButtonFollows) {
    EXPECT_TRUE(view().presetCard(GlobalShortcutPreset::sideBySide).isSelected());
    EXPECT_EQ(view().openNowButton().title(), "Open Quellio (Super+Shift+V)");

    view().presetCard(GlobalShortcutPreset::classic).click();
    settle();
    EXPECT_EQ(model().settings().shortcuts.activateStavel, activateStavel(GlobalShortcutPreset::classic));
    EXPECT_EQ(model().settings().shortcuts.activateStack, activateStack(GlobalShortcutPreset::classic));
    EXPECT_TRUE(view().presetCard(GlobalShortcutPreset::classic).isSelected());
    EXPECT_FALSE(view().presetCard(GlobalShortcutPreset::sideBySide).isSelected());
    EXPECT_EQ(view().openNowButton().title(), "Open Quellio (Ctrl+Shift+V)");

    // Only one of the two shortcuts changes, and the stack's stays that of the classic preset. A
    // card therefore counts as selected only while both bindings are its own, and with none
    // matching no card is selected.
    model().updateSettings([](TovrelSettings& settings) {
        settings.shortcuts.activateStavel = HotkeyBinding{.keyCode = 12, .modifiers = {ModifierKeyChoice::option}};
    });
    settle();
    EXPECT_FALSE(view().presetCard(GlobalShortcutPreset::classic).isSelected()) << "a recorded shortcut is no preset";
    EXPECT_FALSE(view().presetCard(GlobalShortcutPreset::sideBySide).isSelected());
}

// The key goes to the window and not to the button, so Return works without the button being
// clicked. There is no settle() here: the setting and the callback must both be done when
// keyClick() returns.
TEST_F(Welcome, ReturnCompletesOnboardingAndOpensThePanel) {
    ASSERT_FALSE(model().settings().hasCompletedOnboarding);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(model().settings().hasCompletedOnboarding);
    EXPECT_EQ(panelOpenings, 1);
}

// Closing is not the same as finishing: it calls onWillClose once and leaves the panel unopened.
TEST_F(Welcome, ClosingTheWindowIsReported) {
    int closings = 0;
    window->onWillClose = [&] { ++closings; };
    window->close();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(panelOpenings, 0);
}

TEST_F(Welcome, AFailedShortcutShowsItsBannerWithARetry) {
    EXPECT_FALSE(view().showsHotkeyBanner());
    view().retryButton().click();  // no hook: nothing happens

    // The failure names the binding now in the settings, so it concerns the shortcut that the page
    // offers.
    model().setHotkeyStatus({.failures = {{.binding = model().settings().shortcuts.activateStavel,
                                           .osStatus = hotkeyStatus::kAlreadyTaken}}});
    settle();
    EXPECT_TRUE(view().showsHotkeyBanner());
    int retries = 0;
    // Plays a retry that succeeds by clearing the status. The banner goes because the model no
    // longer reports a failure, so a hook that left the status alone would not show this.
    model().onRetryHotkeys = [&] {
        ++retries;
        model().setHotkeyStatus({});
    };
    view().retryButton().click();
    settle();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(view().showsHotkeyBanner());
}

// The subtitle depends on two things, whether there is a tray and whether the shortcut works.
// Without a tray it must name a working shortcut or ask for one; with a tray it names none. The
// steps go through these in turn on one window.
TEST_F(Welcome, ItsFirstWordsSpeakOfTheTrayOnlyWhereThereIsOneAndElseOfTheShortcutThatWorks) {
    EXPECT_EQ(view().subtitle(),
              "There is no system tray here, so Quellio stays out of sight until you press Super+Shift+V: it "
              "opens instantly at the bottom edge.");
    view().presetCard(GlobalShortcutPreset::classic).click();
    settle();
    EXPECT_EQ(view().subtitle(),
              "There is no system tray here, so Quellio stays out of sight until you press Ctrl+Shift+V: it "
              "opens instantly at the bottom edge.");
    // The binding is read after the classic card was chosen, so it is Ctrl+Shift+V that fails, the
    // very shortcut the sentence before had promised.
    model().setHotkeyStatus({.failures = {{.binding = model().settings().shortcuts.activateStavel,
                                           .osStatus = hotkeyStatus::kAlreadyTaken}}});
    settle();
    EXPECT_EQ(view().subtitle(),
              "There is no system tray here, and no shortcut opens Quellio yet: choose one below, and it opens "
              "instantly at the bottom edge whenever you press it.");
    model().setHotkeyStatus({});
    settle();

    // A tray that a panel of the desktop brings is seen the next time the window shows.
    {
        // The tray lives as long as this object, so the end of the block takes it away again.
        const ChildProcess tray({builtProgram("peer-Tray").string()});
        // The program's output tells when its tray is up. Showing the window before that could
        // find no tray and keep the earlier sentence.
        ASSERT_TRUE(waitUntil([&] { return tray.output() == "tray\n"; })) << tray.errors();
        window->hide();
        window->show();
        EXPECT_EQ(view().subtitle(),
                  "Quellio sits quietly in your system tray and opens instantly at the bottom edge "
                  "whenever you press its shortcut.");
    }
    // The tray vanishes some time after its process ends. Events are drained on each try so that
    // the application can notice, and waiting here keeps the tray from being found by a later
    // test.
    EXPECT_TRUE(waitUntil([] {
        drainEvents();
        return !reachingQuellio::desktopHasTray();
    })) << "the tray is gone with its panel";
}

// Walks the button through its titles: Grant Access, then Show Guide once the guide was asked for,
// Try Again when it closed without trust, and Show Guide again after the second click. Once access
// is there the button is hidden.
TEST_F(Welcome, TheDirectPasteRowFollowsThePhase) {
    desktop.isTrusted = false;
    view().refreshFromSystem();
    settle();
    EXPECT_EQ(model().directPasteSetupPhase(), Phase::needsAccess);
    EXPECT_EQ(view().directPasteTitle(), "Enable XTEST");
    EXPECT_EQ(view().directPasteButton().title(), "Grant Access");
    EXPECT_FALSE(view().directPasteButton().isHidden());

    int guides = 0;
    model().onPresentPermissionGuide = [&] { ++guides; };
    view().directPasteButton().click();
    settle();
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(view().directPasteButton().title(), "Show Guide");

    // There is no entry to reset here: the button looks again and, still without access, brings the guide back.
    model().notePermissionGuideClosedWithoutTrust();
    settle();
    EXPECT_EQ(view().directPasteButton().title(), "Try Again");
    EXPECT_THAT(view().directPasteDetail().toStdString(), testing::HasSubstr("XTEST"));
    view().directPasteButton().click();
    settle();
    EXPECT_EQ(guides, 2);
    EXPECT_EQ(view().directPasteButton().title(), "Show Guide");
    model().notePermissionGuideClosedWithoutTrust();
    settle();

    // The bounce is checked under a default appearance instead of the desktop's own, so that the
    // outcome does not depend on the settings of the machine.
    SystemAppearance::setOverride(SystemAppearance{});
    desktop.isTrusted = true;
    view().refreshFromSystem();
    settle();
    EXPECT_EQ(view().directPasteTitle(), "Direct paste is ready");
    EXPECT_TRUE(view().directPasteButton().isHidden());
    EXPECT_TRUE(view().isDirectPasteIconBouncing()) << "access arrived while the page was shown";
    // The override is static and would outlast this test. The checks above are EXPECTs, which do
    // not return early, so this line is reached even when one of them fails.
    SystemAppearance::setOverride(std::nullopt);
}

// The first click succeeds and turns the setting on. The second tries to turn it off and fails, so
// setting and switch must both end on again, with the reason in the detail text.
TEST_F(Welcome, AFailedLoginItemSaysWhyAndTheSwitchFlipsBack) {
    view().openAtLoginSwitch().click();
    settle();
    EXPECT_TRUE(model().settings().openAtLogin);
    EXPECT_TRUE(view().openAtLoginSwitch().isChecked());

    // From here the registrar fails. The page reports it in general words, without this text.
    loginItem.failure = "no autostart folder";
    view().openAtLoginSwitch().click();
    settle();
    EXPECT_EQ(view().openAtLoginDetail(), "Login item update failed: something unexpected went wrong");
    EXPECT_TRUE(model().settings().openAtLogin) << "back where it was";
    EXPECT_TRUE(view().openAtLoginSwitch().isChecked());

    loginItem.failure.reset();
    // The fake's new state reaches the page through refreshFromSystem(); the earlier failure is
    // cleared first so that only the missing approval is left to tell of.
    loginItem.state.kind = LoginItemRegistrationState::Kind::requiresApproval;
    view().refreshFromSystem();
    settle();
    EXPECT_FALSE(view().loginItemsButton().isHidden());
    EXPECT_EQ(view().openAtLoginDetail(), "Quellio is switched off in your startup applications.");

    view().updateChecksSwitch().click();
    settle();
    EXPECT_TRUE(model().settings().automaticUpdateChecks);
}

// The fixture's window leaves the last argument at its default and offers update checks, so the
// two windows differ by that argument alone.
TEST_F(Welcome, ABuildWithoutUpdateChecksDoesNotOfferThem) {
    EXPECT_TRUE(view().showsUpdateChecks());

    WelcomeWindow withoutFeed(
        model(), [] {}, [] {}, /*offersUpdateChecks=*/false);
    withoutFeed.show();
    drainEvents();
    EXPECT_FALSE(withoutFeed.view().showsUpdateChecks());
    EXPECT_TRUE(withoutFeed.view().openAtLoginSwitch().isVisible()) << "the other rows stay";
}

TEST_F(Welcome, TheWindowEndsWithItsPageAndFollowsTheBanner) {
    // The distance from the button's lower edge to the window's. In a window 600 high whose button
    // ends at 578 it gives 22; a button pushed out of the window gives a negative number.
    const auto belowButton = [](WelcomeWindow& window) {
        const PushButton& button = window.view().openNowButton();
        return window.height() - button.mapTo(&window, QPoint(0, button.height())).y();
    };
    // Equal least and greatest sizes leave nothing to resize. It is checked again after the height
    // changes, since both bounds must move along with it.
    const auto isFixed = [](const WelcomeWindow& window) { return window.minimumSize() == window.maximumSize(); };
    EXPECT_GE(window->height(), WelcomeWindow::kMinimumSize.height());
    EXPECT_TRUE(isFixed(*window)) << "a window manager offers resizing and maximising to a window that can change";

    // The page without the update row is shorter than the least height of a full page.
    WelcomeWindow withoutFeed(
        model(), [] {}, [] {}, /*offersUpdateChecks=*/false);
    withoutFeed.show();
    drainEvents();
    const auto pageNeeds = [](WelcomeWindow& window) { return window.view().heightForWidth(WelcomeView::kWidth); };
    EXPECT_EQ(withoutFeed.height(), pageNeeds(withoutFeed)) << "no empty band above the divider";
    EXPECT_TRUE(isFixed(withoutFeed));

    // Kept to show that the banner's room is given back in full: the window must return to exactly
    // this height.
    const int before = withoutFeed.height();
    model().setHotkeyStatus({.failures = {{.binding = model().settings().shortcuts.activateStavel,
                                           .osStatus = hotkeyStatus::kAlreadyTaken}}});
    settle();
    ASSERT_TRUE(withoutFeed.view().showsHotkeyBanner());
    EXPECT_GT(withoutFeed.height(), before);
    EXPECT_EQ(withoutFeed.height(), pageNeeds(withoutFeed));
    constexpr int kPagePadding = 22;
    EXPECT_EQ(belowButton(withoutFeed), kPagePadding) << "the banner pushes the button down, not out";
    EXPECT_TRUE(isFixed(withoutFeed));

    model().setHotkeyStatus({});
    settle();
    EXPECT_EQ(withoutFeed.height(), before) << "no band where the banner was";
}

// Starts with the banner shown, so the page goes from its taller height to its shorter one, and at
// both the window must fit the page with no label cut.
TEST_F(Welcome, EveryTextOfThePageShowsWholeWhileTheBannerComesAndGoes) {
    model().setHotkeyStatus({.failures = {{.binding = model().settings().shortcuts.activateStavel,
                                           .osStatus = hotkeyStatus::kAlreadyTaken}}});
    settle();
    WelcomeWindow fresh(
        model(), [] {}, [] {}, /*offersUpdateChecks=*/false);
    // Where the desktop is scaled, Qt asks the window manager for sizes in steps of a scaled point: 2 pixels at 1.5, 3
    // at 2.5. Here they are 3, on which neither height of this page lies; they reach the window manager once the
    // window has been made.
    fresh.winId();
    fresh.setSizeIncrement(3, 3);
    fresh.show();
    // Asks the X server over a connection of its own, since the height that Qt holds can differ
    // from what the window manager granted. Without a reply it gives 0, which matches no page, so
    // the wait goes on.
    const auto heightOnScreen = [&] {
        const auto x = XConnection::open();
        const auto geometry =
            x->reply(xcb_get_geometry_reply, xcb_get_geometry(x->get(), static_cast<xcb_window_t>(fresh.winId())));
        return geometry ? int(geometry->height) : 0;
    };
    const auto pageNeeds = [&] { return fresh.view().heightForWidth(WelcomeView::kWidth); };
    // Both heights must agree with the page, the server's and Qt's. Events are drained on each
    // try, as a resize is settled by messages going back and forth.
    const auto hasPageHeight = [&] {
        drainEvents();
        return heightOnScreen() == pageNeeds() && fresh.height() == pageNeeds();
    };
    // A wrapping label is cut when it is lower than its text needs at its present width: one 17
    // high whose text takes 34 loses its second line. Hidden labels and those that do not wrap are
    // passed over.
    const auto cutTexts = [&] {
        std::vector<std::string> cut;
        for (const Label* label : fresh.findChildren<Label*>()) {
            if (label->isVisible() && label->wordWrap() && label->height() < label->heightForWidth(label->width())) {
                cut.push_back(label->text().toStdString());
            }
        }
        return cut;
    };
    ASSERT_TRUE(fresh.view().showsHotkeyBanner());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh)) << "the window manager has placed it";
    EXPECT_TRUE(waitUntil(hasPageHeight)) << heightOnScreen() << " on screen for " << pageNeeds();
    EXPECT_THAT(cutTexts(), testing::IsEmpty());

    // As on the desktop: the Classic card is chosen, and its shortcut then works.
    fresh.view().presetCard(GlobalShortcutPreset::classic).click();
    settle();
    // The test clears the status itself, in place of a registration that succeeds, and only after
    // the card's change has settled.
    model().setHotkeyStatus({});
    settle();
    ASSERT_FALSE(fresh.view().showsHotkeyBanner());
    EXPECT_TRUE(waitUntil(hasPageHeight)) << heightOnScreen() << " on screen for " << pageNeeds();
    EXPECT_THAT(cutTexts(), testing::IsEmpty());
}

// Every widget is asked for its role, and the match is exact: a heading too many fails as well as
// one missing. Their order is left open.
TEST_F(Welcome, AScreenReaderFindsThePageTitleAndItsSectionsAsHeadings) {
    std::vector<std::string> headings;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        if (element && element->role() == QAccessible::Heading) {
            headings.push_back(element->text(QAccessible::Name).toStdString());
        }
    }
    EXPECT_THAT(headings, testing::UnorderedElementsAre("Welcome to Quellio", "Choose your shortcut", "Quick setup"));
}

TEST_F(Welcome, OnAShortScreenTheWindowGivesUpTheRoomBelowThePage) {
    WelcomeWindow fresh(
        model(), [] {}, [] {});
    // Measured before the window shows, so that the screen can be made from it. For a page of 600
    // the screen is 680 high, the window may take 640 at most, and its top lies at 20 or lower.
    const int pageHeight = fresh.minimumSizeHint().height();
    const QRect shortScreen(0, 0, 1200, pageHeight + 80);
    fresh.placeIn(shortScreen);
    EXPECT_LE(fresh.height(), shortScreen.height() - 40) << "room for the title bar";
    EXPECT_GE(fresh.y(), 20);
    fresh.show();
    drainEvents();
    const PushButton& button = fresh.view().openNowButton();
    EXPECT_LE(button.mapTo(&fresh, QPoint(0, button.height())).y(), fresh.height()) << "the button still shows";

    WelcomeWindow roomy(
        model(), [] {}, [] {});
    const int height = roomy.height();
    // With room to spare the window is only centred: one 700 high on this screen of 1200 starts at
    // (1200 - 700) / 2 = 250.
    roomy.placeIn(QRect(0, 0, 1600, 1200));
    EXPECT_EQ(roomy.height(), height) << "a screen with room leaves the window as it was made";
    EXPECT_EQ(roomy.y(), (1200 - height) / 2);
}

}  // namespace
}  // namespace quellio
