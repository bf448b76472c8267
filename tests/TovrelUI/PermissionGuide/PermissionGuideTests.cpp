/*
 * Drives the permission guide through whole sessions without a real settings application. A plain
 * struct plays the settings, the screen and the system's prompt: the controller gets its
 * functions, and the tests change its fields between waits, then read its counters, the panel and
 * the model's phase. Model and controller work both ways, since requests to the model reach the
 * controller through two hooks, and the way a session ends shows in the model's phase. The later
 * tests take the card and its draggable tile alone, without a controller.
 */
#include <gmock/gmock.h>

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/PermissionGuide/DraggableAppTile.h"
#include "TovrelUI/PermissionGuide/PermissionGuideController.h"

namespace quellio {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Mode = PermissionGuidePresentationMode;
using Status = PermissionGuideVisualState;

/// The settings application and the screen as the guide sees them; every answer can be changed while it runs.
struct FakeSettings {
    bool isRunning = false;
    bool isFrontmost = false;
    // Empty while the settings have no window on this desktop, even if they are running. In these
    // rectangles y grows upward, so a smaller y lies lower on the screen.
    std::optional<PermissionGuideRect> bounds;
    bool quitsWhenAsked = true;
    bool reduceMotion = false;
    // The path decides the guide's form: a bundle ending in .app gets the tile to drag, and a
    // plain path such as /usr/lib/quellio gets the bar.
    std::filesystem::path bundle = "/opt/Quellio.app";
    std::optional<std::string> bundleIdentifier = "app.quellio.Quellio";
    DirectPastePermissionCopy copy = DirectPastePermissionCopy::current();
    PermissionGuideRect screen{0, 0, 1440, 875};

    int openedURLs = 0;
    int looks = 0;  // passes of the tracking loop
    int terminateRequests = 0;
    int prompts = 0;
    std::vector<std::string> events;  // resets and prompts, in order
    std::vector<std::filesystem::path> relaunches;

    void openInFront() {
        isRunning = isFrontmost = true;
        bounds = PermissionGuideRect{300, 400, 700, 500};
    }

    // The functions hold a pointer to this struct, so it must outlive the controller and stay at
    // its address. Assigning a new FakeSettings to it keeps the address: the same functions then
    // read the new values, and the counters start from zero.
    PermissionGuidePlatform platform() {
        return {
            .bundleURL = [this] { return bundle; },
            .bundleIdentifier = [this] { return bundleIdentifier; },
            .permissionCopy = [this] { return copy; },
            .appIcon = [] { return QImage(64, 64, QImage::Format_ARGB32_Premultiplied); },
            .isSystemSettingsRunning = [this] { return isRunning; },
            .isSystemSettingsFrontmost =
                [this] {
                    // Counting the questions lets a test tell that the loop has gone on running
                    // for a while.
                    ++looks;
                    return isFrontmost;
                },
            .settingsWindowBoundsOnActiveSpace = [this] { return bounds; },
            .primaryScreenHeight = [] { return 900.0; },
            .screenVisibleFrame = [this](const std::optional<PermissionGuideRect>&) { return screen; },
            .isRightToLeft = [] { return false; },
            .reduceMotion = [this] { return reduceMotion; },
            .terminateSystemSettings =
                [this] {
                    ++terminateRequests;
                    // With quitsWhenAsked off, the request is counted but the application goes on
                    // running.
                    if (quitsWhenAsked) isRunning = false;
                },
            .openSystemSettingsURL = [this](const std::string&) { ++openedURLs; },
            .triggerOSPrompt = [this] { events.push_back("prompt"); },
            .resetTCCAccessibility =
                [this](const std::string& id, std::function<void()> done) {
                    // The answer comes at once, inside the call, so the recorded events stand in
                    // the order in which the controller asked for them.
                    events.push_back("reset " + id);
                    done();
                },
            .relaunchBundle = [this](const std::filesystem::path& bundle) { relaunches.push_back(bundle); },
            .pollInterval = 10ms,
            .retryDelays = {30ms, 60ms},
            .grantedDwell = 40ms,
        };
    }
};

// The hooks call through the controller pointer, which is null until makeController, so a test
// makes the controller before it asks the model for access. The settings are declared before the
// controller and so are destroyed after it.
class Guide : public testing::Test, public ModelFixture {
public:
    Guide() {
        desktop.isTrusted = false;
        model().refreshAccessibilityAccess();
        model().onPresentPermissionGuide = [this] { controller->present(); };
        model().onResetAccessibilityPermission = [this] { controller->resetAndPresent(); };
    }

    // May be called again within a test. The new controller is complete before the assignment
    // destroys the old one, and both use the same settings object.
    void makeController() { controller = std::make_unique<PermissionGuideController>(model(), settings.platform()); }
    PermissionGuidePanel& panel() { return controller->panel(); }
    const PermissionGuideContent& content() { return panel().view().content(); }
    // A panel that is fading out is still visible, so being visible alone does not count as shown.
    // During the fade neither this nor isHidden is true.
    bool isShown() { return panel().isVisible() && !panel().isClosing(); }
    bool isHidden() { return !panel().isVisible(); }

    FakeSettings settings;
    std::unique_ptr<PermissionGuideController> controller;
};

TEST_F(Guide, WithAccessAlreadyThereOnlyClosesTheGuide) {
    makeController();
    desktop.isTrusted = true;
    controller->present();
    EXPECT_FALSE(controller->isActiveSession());
    EXPECT_FALSE(controller->hasPendingWork());
    // An opening that had only been put off would happen here and show in the count.
    drainEvents();
    EXPECT_EQ(settings.openedURLs, 0);
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::granted);
}

TEST_F(Guide, OpensTheSettingsThreeTimesOnAColdLaunchAndFollowsThemWhileInFront) {
    makeController();
    model().requestAccessibilityAccess();
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::guiding);
    // One opening at the start and one after each of the two retry delays make three.
    ASSERT_TRUE(waitUntil([&] { return settings.openedURLs == 3; }));
    EXPECT_TRUE(isHidden()) << "nothing to follow yet";

    settings.openInFront();
    ASSERT_TRUE(waitUntil([&] { return isShown() && panel().alpha() == 1; }));
    // The window's right edge is 300 + 700 = 1000, so the card starts at 1000 - 16 - 304 = 680. It
    // stands 16 above the window's lower edge, at 400 + 16 = 416.
    EXPECT_EQ(panel().guideFrame(), (PermissionGuideRect{680, 416, 304, 132})) << "docked in the window's corner";

    // Losing the front hides the panel but does not end the session, so the panel returns without
    // another opening of the settings.
    settings.isFrontmost = false;
    ASSERT_TRUE(waitUntil([&] { return panel().isClosing(); })) << "leaves with a fade";
    ASSERT_TRUE(waitUntil([&] { return isHidden(); }));
    settings.isFrontmost = true;
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    EXPECT_EQ(settings.openedURLs, 3);
    EXPECT_EQ(settings.terminateRequests, 0);
}

TEST_F(Guide, QuittingTheSettingsWithoutAccessEndsTheSessionAndLeavesNothingRunning) {
    settings.openInFront();
    makeController();
    model().requestAccessibilityAccess();
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    EXPECT_EQ(settings.openedURLs, 1) << "the settings were already in front: no retries";

    settings.isRunning = settings.isFrontmost = false;
    settings.bounds.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->isActiveSession(); }));
    // An end without access is reported to the model, which then takes the entry for stale.
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::staleNeedsReset);
    EXPECT_FALSE(controller->hasPendingWork());
    ASSERT_TRUE(waitUntil([&] { return isHidden(); }));

    model().requestAccessibilityAccess();
    EXPECT_FALSE(content().showResetAction) << "the model moves to guiding before it calls the guide";
    // With false as the first argument the end is not reported. The phase stays at guiding, so the
    // next present finds nothing stale and offers no reset.
    controller->dismiss(false, true);
    controller->present();
    EXPECT_FALSE(content().showResetAction);
}

TEST_F(Guide, ShowsTheResetOnlyWhenPresentedWhileTheEntryLooksStale) {
    makeController();
    controller->present();
    controller->dismiss(true, true);
    ASSERT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::staleNeedsReset);
    // Called on the controller directly, past the model, so the phase is still stale when the
    // content is chosen.
    controller->present();
    EXPECT_TRUE(content().showResetAction);
    EXPECT_TRUE(content().onReset);
    EXPECT_EQ(panel().view().resetButton().accessibleName(), "Try Again") << "no entry is reset here";
}

TEST_F(Guide, ThePlusBarStandsBelowTheWindowWhenTheProgramIsNoBundle) {
    settings.bundle = "/usr/lib/quellio";
    settings.openInFront();
    makeController();
    controller->present();
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    EXPECT_EQ(content().mode, Mode::externalPlusBar);
    // The window's middle is 300 + 350 = 650, so the bar starts at 650 - 428 / 2 = 436. It keeps
    // 10 clear below the window: 400 - 10 - 74 = 316.
    EXPECT_EQ(panel().guideFrame(), (PermissionGuideRect{436, 316, 428, 74}));
    EXPECT_TRUE(panel().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) << "typing goes on reaching the settings";
    EXPECT_FALSE(panel().isActiveWindow());
}

TEST_F(Guide, TheGrantShowsTheSealAndClosesWithoutTellingTheModel) {
    settings.openInFront();
    makeController();
    model().requestAccessibilityAccess();
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));

    desktop.isTrusted = true;
    // The seal stays up for the dwell of 40 ms before the session ends, which leaves time to see
    // it on a panel that is still visible.
    ASSERT_TRUE(waitUntil([&] { return content().status == Status::granted; }));
    EXPECT_TRUE(panel().isVisible());
    ASSERT_TRUE(waitUntil([&] { return !controller->isActiveSession(); }));
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::granted);
    ASSERT_TRUE(waitUntil([&] { return isHidden(); }));
    EXPECT_FALSE(controller->hasPendingWork());
}

TEST_F(Guide, APresentAfterAPresentLeavesTheFirstSessionBehind) {
    makeController();
    controller->present();  // cold: would open the settings twice more
    const std::uint64_t first = controller->sessionGeneration();
    settings.openInFront();
    // The generation rises with the new session, and what the first one had put off must no longer
    // act. The one opening counted below is the second session's, which finds the settings in
    // front and needs no retries.
    controller->present();
    EXPECT_GT(controller->sessionGeneration(), first);
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    // Passes every 10 ms: long past both retries of the first session.
    ASSERT_TRUE(waitUntil([&] { return settings.looks > 15; }));
    EXPECT_EQ(settings.openedURLs, 1) << "the first session never reached the settings";
}

TEST_F(Guide, ASettingsWindowElsewhereIsQuitAndOpenedAfresh) {
    settings.isRunning = true;  // minimised: no window on this desktop
    makeController();
    controller->present();
    // Running without a window to follow, the settings are asked to quit. Once they have, the
    // launch is a cold one, with its three openings.
    ASSERT_TRUE(waitUntil([&] { return settings.openedURLs == 3; }));
    EXPECT_EQ(settings.terminateRequests, 1);

    // Replaced in place, so the counters are back at zero for the new controller. This application
    // does not quit when asked.
    settings = FakeSettings{.isRunning = true, .quitsWhenAsked = false};
    makeController();
    controller->present();
    ASSERT_TRUE(waitUntil([&] { return settings.openedURLs >= 1; })) << "opened after 0.8 s even so";
    EXPECT_EQ(settings.terminateRequests, 1);
}

TEST_F(Guide, TheCloseButtonReportsAnUntrustedEndOnce) {
    settings.openInFront();
    makeController();
    model().requestAccessibilityAccess();
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    QTest::mouseClick(&panel().view().closeButton(), Qt::LeftButton);
    // The click ends the session within the same call; only the fade of the panel goes on after
    // it.
    EXPECT_FALSE(controller->isActiveSession());
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::staleNeedsReset);
    EXPECT_FALSE(controller->hasPendingWork());
    ASSERT_TRUE(waitUntil([&] { return isHidden(); }));

    model().requestAccessibilityAccess();  // guiding again
    // The first dismiss ends the session without a report. The second would report, but it finds
    // no session to end, so the phase does not turn stale.
    controller->dismiss(false, false);
    controller->dismiss(true, false);
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::guiding) << "no session was running";
}

TEST_F(Guide, ResetsTheEntriesPromptsAndThenGuides) {
    makeController();
    model().fixStaleAccessibilityAccess();
    ASSERT_TRUE(waitUntil([&] { return controller->isActiveSession(); }));
    // The order is part of the check: both resets come before the prompt, and the fourth event
    // belongs to the start of the session that follows.
    EXPECT_THAT(settings.events, ElementsAre("reset app.quellio.Quellio", "reset com.vantreux.tovrel", "prompt",
                                             "reset com.vantreux.tovrel"))
        << "the retired entry is also cleared once at the first session";
    controller->present();
    EXPECT_EQ(settings.events.size(), 4u) << "once for each process";

    // Under another identifier only that program's own entry is reset. The retired one is left
    // alone, and its clearing at the first session has already been done in this process.
    settings = FakeSettings{.bundleIdentifier = "org.example.Other"};
    makeController();
    controller->resetAndPresent();
    ASSERT_TRUE(waitUntil([&] { return controller->isActiveSession(); }));
    EXPECT_THAT(settings.events, ElementsAre("reset org.example.Other", "prompt"));
}

TEST_F(Guide, ARelaunchHidesAtOnceAndRelaunchesTheBundle) {
    settings.openInFront();
    makeController();
    controller->present();
    ASSERT_TRUE(waitUntil([&] { return isShown(); }));
    controller->relaunch();
    EXPECT_TRUE(isHidden());
    EXPECT_THAT(settings.relaunches, ElementsAre("/opt/Quellio.app"));
    // An end reported as one without access would have made the phase staleNeedsReset.
    EXPECT_EQ(model().directPasteSetupPhase(), DirectPasteAccessPhase::needsAccess) << "a quiet end";
}

TEST_F(Guide, AShowDuringAHideTurnsBackAndTheStaleEndLeavesItOnScreen) {
    makeController();
    panel().showAnimated();
    ASSERT_TRUE(waitUntil([&] { return panel().alpha() == 1 && panel().scale() == 1; }));
    // An unchanged generation shows that the second call started no new animation.
    const std::uint64_t shown = panel().visibilityGeneration();
    panel().showAnimated();
    EXPECT_EQ(panel().visibilityGeneration(), shown) << "a shown panel is left alone";

    panel().hidePanel(false);
    // Waits until the fade has begun, so that the next show meets it midway. When the overtaken
    // hide would have finished, it must not take the panel off the screen.
    ASSERT_TRUE(waitUntil([&] { return panel().alpha() < 1; }));
    panel().showAnimated();
    EXPECT_GT(panel().alpha(), 0) << "from where the fade had reached";
    ASSERT_TRUE(waitUntil([&] { return panel().alpha() == 1; })) << "later than the hide would have ended";
    EXPECT_TRUE(isShown());
    EXPECT_EQ(panel().alpha(), 1);
    EXPECT_EQ(panel().scale(), 1);

    panel().hidePanel(false);
    // A hide without animation overtakes the one that is fading. The panel is gone within the
    // call, and alpha and scale are back at 1 for the next show.
    panel().hidePanel(true);
    EXPECT_TRUE(isHidden());
    EXPECT_FALSE(panel().isClosing());
    EXPECT_EQ(panel().alpha(), 1);
    EXPECT_EQ(panel().scale(), 1);
}

TEST_F(Guide, ReducedMotionOnlyFades) {
    settings.reduceMotion = true;
    makeController();
    panel().showAnimated();
    // The scale is already at its final value at the start, so the fade from 0 to 1 is all that
    // moves.
    EXPECT_EQ(panel().scale(), 1);
    EXPECT_EQ(panel().alpha(), 0);
    ASSERT_TRUE(waitUntil([&] { return panel().alpha() == 1; }));
    panel().hidePanel(false);
    EXPECT_TRUE(panel().isClosing());
    ASSERT_TRUE(waitUntil([&] { return isHidden(); }));
    EXPECT_EQ(panel().scale(), 1);
}

TEST_F(Guide, RoundsItsOriginHalvesAwayFromZero) {
    makeController();
    // The left edge comes to 100 + 799.5 - 16 - 304 = 579.5 and goes to 580; the lower edge comes
    // to 100.5 + 16 = 116.5 and goes to 117.
    panel().reposition(PermissionGuideRect{100, 100.5, 799.5, 600});
    EXPECT_EQ(panel().guideFrame(), (PermissionGuideRect{580, 117, 304, 132}));

    // Without a window the bar is placed on the screen. At 428 it is wider than the screen's 300,
    // so it is held 12 inside the left edge: -12.5 + 12 = -0.5, which goes to -1 and not to 0. The
    // lower edge is 0 + 12 = 12.
    settings.screen = {-12.5, 0, 300, 80};
    settings.bundle = "/usr/lib/quellio";
    panel().reposition(std::nullopt);
    EXPECT_EQ(panel().guideFrame(), (PermissionGuideRect{-1, 12, 428, 74}));
}

TEST(GuideView, KeepsTheCardSizeAndOffersTheResetOnlyWithAnAction) {
    struct Case {
        Mode mode;
        Status status;
        bool showResetAction;
        bool hasReset;
        QSize size;
        bool showsClose, showsReset, showsTile;
    };
    // The reset needs both the flag and an action. The second row has only the flag and the third
    // only the action, so neither shows it; the fourth has both. The first has both too, but once
    // access is granted the card offers neither reset nor close. The size follows the mode alone.
    const Case cases[] = {
        {Mode::externalPlusBar, Status::granted, true, true, {428, 74}, false, false, false},
        {Mode::dragTile, Status::waiting, true, false, {304, 132}, true, false, true},
        {Mode::dragTile, Status::waiting, false, true, {304, 132}, true, false, true},
        {Mode::externalPlusBar, Status::waiting, true, true, {428, 74}, true, true, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        // The window is the view's parent and deletes it. It has to be shown before the checks,
        // because isVisible is false for a child whose window is hidden.
        auto* view =
            new PermissionGuideView({.mode = c.mode,
                                     .status = c.status,
                                     .showResetAction = c.showResetAction,
                                     .onReset = c.hasReset ? std::function<void()>([] {}) : std::function<void()>()},
                                    &window);
        window.show();
        EXPECT_EQ(view->size(), c.size);
        EXPECT_EQ(view->closeButton().isVisible(), c.showsClose);
        EXPECT_EQ(view->resetButton().isVisible(), c.showsReset);
        EXPECT_EQ(view->tile().isVisible(), c.showsTile);
    }
}

TEST(GuideView, AnOverrideMakesTheCardOpaqueAndTheTileHighContrast) {
    // An override with default values keeps the system's own appearance settings out of the test.
    SystemAppearance::setOverride(SystemAppearance{});
    PermissionGuideView view({});
    EXPECT_FALSE(view.hasOpaqueSurface());
    view.setAccessibilityOptionsOverride(AccessibilityDisplayOptions{.reduceTransparency = true});
    EXPECT_TRUE(view.hasOpaqueSurface());
    EXPECT_FALSE(view.isHighContrast());
    // Replaces the first override, so reduced transparency is off again: high contrast is enough
    // by itself to make the card opaque.
    view.setAccessibilityOptionsOverride(AccessibilityDisplayOptions{.increaseContrast = true});
    EXPECT_TRUE(view.hasOpaqueSurface());
    EXPECT_TRUE(view.isHighContrast());
    SystemAppearance::setOverride(std::nullopt);
}

TEST(GuideView, TheGrantFadesInAndTheSealBouncesUnlessMotionIsReduced) {
    for (const bool reduceMotion : {false, true}) {
        SystemAppearance::setOverride(SystemAppearance{.reduceMotion = reduceMotion});
        PermissionGuideView view({.mode = Mode::externalPlusBar});
        view.show();
        view.setContent({.mode = Mode::externalPlusBar, .status = Status::granted});
        EXPECT_TRUE(view.isFaceTransitionRunning());
        // The faces fade over in both cases, only faster when motion is reduced. The bounce is
        // what reduced motion leaves out.
        EXPECT_EQ(view.lastTransitionSeconds(), reduceMotion ? 0.15 : 0.2);
        EXPECT_EQ(view.isSealBouncing(), !reduceMotion);
        EXPECT_TRUE(waitUntil([&] { return !view.isFaceTransitionRunning(); }));
    }
    SystemAppearance::setOverride(std::nullopt);
}

// A tile whose three hooks record what it does. The drag runner takes the place of running the
// drag for real, which would hold the test until something was dropped.
class Tile : public testing::Test {
public:
    Tile() {
        tile.dragRunner = [this](QDrag& drag) { draggedURLs = drag.mimeData()->urls(); };
        tile.onDragStateChanged = [this](bool isDragging) { dragStates.push_back(isDragging); };
        tile.onRevealInFinder = [this](const std::filesystem::path& bundle) { revealed.push_back(bundle); };
    }

    // Sends a press, a move and a release straight to the tile. Each is handled before sendEvent
    // returns, so the results can be read right after the call. The move names no button of its
    // own but carries the left one as held down, as Qt's mouse moves do.
    void drag(qreal distance) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(&tile, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(20 + distance, 20), QPointF(20 + distance, 20), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(&tile, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20 + distance, 20), QPointF(20 + distance, 20),
                            Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(&tile, &release);
    }

    // The ending is in capitals and must still count as a bundle.
    DraggableAppTile tile{std::filesystem::path("/opt/Quellio.APP"), QImage(), {}};
    QList<QUrl> draggedURLs;
    std::vector<bool> dragStates;
    std::vector<std::filesystem::path> revealed;
};

TEST_F(Tile, StartsADragOfTheBundleAfterThreePoints) {
    drag(2.9);
    EXPECT_TRUE(draggedURLs.isEmpty());
    // The threshold itself counts: 2.9 starts nothing and 3 starts a drag. Each try has its own
    // press, so the distances do not add up, and the states recorded below come from the second
    // try alone.
    drag(3);
    EXPECT_THAT(draggedURLs, ElementsAre(QUrl("file:///opt/Quellio.APP")));
    EXPECT_THAT(dragStates, ElementsAre(true, false));
    EXPECT_FALSE(tile.isDragging());
    EXPECT_TRUE(tile.performAccessibilityPress());
    EXPECT_THAT(revealed, ElementsAre("/opt/Quellio.APP"));
}

TEST_F(Tile, WithoutABundleNeitherDragsNorReveals) {
    for (const std::optional<std::filesystem::path>& url :
         {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>("/usr/bin/quellio")}) {
        tile.setAppURL(url);
        drag(10);
        EXPECT_FALSE(tile.performAccessibilityPress());
        // The cursor goes by whether there is a path at all, not by whether it is a bundle: a
        // plain program shows the open hand although it cannot be dragged.
        EXPECT_EQ(tile.cursor().shape(), url ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    EXPECT_TRUE(draggedURLs.isEmpty());
    EXPECT_TRUE(dragStates.empty());
    EXPECT_TRUE(revealed.empty());
    // The path set last is a program outside a bundle, and for it there is no drag to make.
    EXPECT_EQ(tile.makeDrag(), nullptr);
}

TEST(TileLook, FollowsHoverDragAndContrast) {
    const QColor accent(0, 122, 255);
    struct Case {
        bool isDark, isHighContrast, isHovered, isDragging;
        QColor fill, border;
        qreal width;
    };
    // Dragging outranks hovering, as the fifth row shows. Its accent fill is 0.16 in light and
    // 0.24 in dark, while the accent border is 0.68, or 0.92 at high contrast. The border's width
    // follows contrast alone, 1 or 1.5.
    const Case cases[] = {
        {false, false, false, false, black(0.04), black(0.14), 1},
        {true, true, false, false, white(0.12), white(0.48), 1.5},
        {false, true, false, false, black(0.07), black(0.42), 1.5},
        {true, false, true, false, white(0.11), withAlpha(accent, 0.68), 1},
        {false, true, true, true, withAlpha(accent, 0.16), withAlpha(accent, 0.92), 1.5},
        {true, false, false, true, withAlpha(accent, 0.24), withAlpha(accent, 0.68), 1},
    };
    for (const Case& c : cases) {
        const DraggableAppTile::Look look =
            DraggableAppTile::look(c.isDark, c.isHighContrast, c.isHovered, c.isDragging, accent);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.borderWidth, c.width);
    }
}

}  // namespace
}  // namespace quellio
