/*
 * Presents toasts and checks the widgets that result: their size, shape, place, lifetime and
 * action button. Apart from the static width rule, each test makes its own controller, calls
 * present with a message, an optional action title and a duration, and then reads hud for the
 * capsule and panel for the window around it. A generation number tells toasts apart: a timer or a
 * renewal meant for an older toast must leave the newer one alone. Some tests wait in real time,
 * so their durations are spaced well apart.
 */
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Toast/ToastPanelController.h"

namespace quellio {
namespace {

using namespace std::chrono_literals;

TEST(ToastPanel, IsNeverWiderThanTheScreenAllows) {
    // The cases fit the visible width less 48, held between 240 and 580: 400 gives 352, 1920 stops
    // at 580, and 200 is raised to 240, wider than the screen itself.
    const std::pair<int, int> cases[] = {{200, 240}, {288, 240}, {400, 352}, {1920, 580}};
    for (const auto& [visibleWidth, widest] : cases) EXPECT_EQ(ToastPanelController::maxWidth(visibleWidth), widest);
}

TEST(ToastPanel, AShortToastKeepsItsLeastSizeAndLetsClicksThrough) {
    ToastPanelController toast;
    toast.present("", std::nullopt, 2400ms);
    EXPECT_FALSE(toast.isShowing());
    toast.present("Hi", std::nullopt, 2400ms);
    ASSERT_TRUE(toast.isShowing());
    // The least height of a row without an action, 34 points, and 6 points above and below it.
    EXPECT_EQ(toast.hud().size(), QSize(120, 46));
    // The window leaves 8 points on either side of the capsule and 12 above and below: 120 + 16 =
    // 136 and 46 + 24 = 70.
    EXPECT_EQ(toast.panel().size(), QSize(136, 70));
    EXPECT_TRUE(toast.letsClicksThrough());
    EXPECT_EQ(toast.actionButton(), nullptr);
}

TEST(ToastPanel, WithoutACompositorTheWindowIsCutToTheCapsule) {
    // A precondition on the test's display: with a compositor running, the window would not need
    // cutting.
    ASSERT_FALSE(OverlayWindow::isCompositing());
    ToastPanelController toast;
    toast.present("Copied", std::nullopt, 2400ms);
    ASSERT_TRUE(toast.isShowing());
    const QRegion shape = toast.panel().shape();
    const QRect capsule = toast.hud().geometry();
    EXPECT_FALSE(shape.contains(QPoint(1, 1))) << "the room around the capsule would show as a plain rectangle";
    EXPECT_FALSE(shape.contains(capsule.topLeft())) << "a capsule has round ends";
    EXPECT_TRUE(shape.contains(capsule.center()));
    EXPECT_EQ(shape.boundingRect().size(), capsule.size());
}

TEST(ToastPanel, ANewerToastOutlivesTheTimerOfTheOlder) {
    ToastPanelController toast;
    toast.present("First", std::nullopt, 200ms);
    toast.present("Second", std::nullopt, 3000ms);
    EXPECT_EQ(toast.generation(), 2u);
    // 500 ms is past the first toast's 200 and far short of the second's 3000, so only a stale
    // timer could hide the toast here.
    QTest::qWait(500);
    EXPECT_TRUE(toast.isShowing()) << "the first toast's time is up, not the second's";

    toast.present("Third", std::nullopt, 100ms);
    EXPECT_TRUE(waitUntil([&] { return !toast.isShowing(); }, 5));
}

TEST(ToastPanel, IsRenewedInOtherWordsOnlyWhileItIsOnScreenAndNotReplaced) {
    ToastPanelController toast;
    toast.present("Press Super+Shift+V", std::nullopt, 150ms);
    const std::uint64_t first = toast.generation();
    ASSERT_TRUE(toast.renew(first, "Press Ctrl+Shift+V", 3000ms));
    EXPECT_EQ(toast.message(), "Press Ctrl+Shift+V");
    QTest::qWait(400);
    EXPECT_TRUE(toast.isShowing()) << "renewed for its new time, not the old";
    // The generation is read again instead of reusing first, so the test does not depend on
    // whether a renewal changes it.
    EXPECT_TRUE(toast.renew(toast.generation(), "", 3000ms));
    EXPECT_FALSE(toast.isShowing()) << "nothing left to say";

    const std::uint64_t gone = toast.generation();
    EXPECT_FALSE(toast.renew(gone, "Press Ctrl+Alt+J", 3000ms));
    EXPECT_FALSE(toast.isShowing());

    toast.present("Press Super+Shift+V", std::nullopt, 3000ms);
    const std::uint64_t replaced = toast.generation();
    toast.present("Copied", std::nullopt, 3000ms);
    EXPECT_FALSE(toast.renew(replaced, "Press Ctrl+Shift+V", 3000ms));
    EXPECT_EQ(toast.message(), "Copied");
}

TEST(ToastPanel, AnActionHidesTheToastAndRunsOnce) {
    ToastPanelController toast;
    int runs = 0;
    toast.present("Copied — press Ctrl+V", QString("Enable Direct Paste…"), 4800ms, [&] { ++runs; });
    ASSERT_NE(toast.actionButton(), nullptr);
    EXPECT_FALSE(toast.letsClicksThrough());
    QTest::mouseClick(toast.actionButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(toast.isShowing());
}

TEST(ToastPanel, StandsJustAboveTheWindowInFrontWhereThereIsRoomAndKeepsItsAction) {
    ToastPanelController toast;
    std::optional<QRect> front = QRect(600, 500, 520, 340);
    // The lambda reads front by reference at the time of the call, so assigning front below moves
    // the window for the next toast.
    toast.frontWindowFrame = [&] { return front; };
    toast.present("Save failed: gone", std::nullopt, 2400ms);
    const QRect window = toast.panel().geometry();
    // QRect::bottom() is top + height - 1, hence the + 1. The toast's window ends at 500 and the
    // capsule at 488.
    EXPECT_EQ(window.bottom() + 1, front->top()) << "the capsule, 12 points inside its window, rests 12 points above";
    EXPECT_NEAR(window.center().x(), front->center().x(), 1);

    // With only 20 points above the window, even the least capsule of 46 does not fit there.
    front = QRect(600, 20, 520, 340);
    toast.present("Save failed: gone", QString("Retry"), 4800ms, [] {});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(toast.panel().geometry().bottom() + 1, screen.bottom() + 1 - (34 - 12)) << "without room, at the bottom";
    toast.present("Save failed: gone", std::nullopt, 2400ms);
    EXPECT_NE(toast.actionButton(), nullptr) << "the same message again does not take the action away";
}

TEST(ToastPanel, ALongMessageWrapsWithinTheWidestToast) {
    ToastPanelController toast;
    toast.present(QString("word ").repeated(80), std::nullopt, 2400ms);
    EXPECT_LE(toast.hud().width(), 580) << "the text wraps within the cap, two lines at most";
    EXPECT_GT(toast.hud().width(), 540);
    EXPECT_GE(toast.hud().height(), 46);
}

}  // namespace
}  // namespace quellio
