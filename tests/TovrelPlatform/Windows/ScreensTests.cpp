/*
 * Watches how docks shrink the area that screens::active() reports as usable. The fixture acts as
 * another program: over its own X connection it creates windows, puts strut properties on them,
 * and then waits until the reported frame has the expected size. One test needs no dock and checks
 * only the arithmetic of XStrut::parse and XStrut::reservedOn. The others expect a 1920 by 1080
 * screen and derive their heights from 1080.
 */
#include <gmock/gmock.h>

#include <functional>

#include <QWidget>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelPlatform/X11/XStruts.h"

namespace quellio {
namespace {

const QRect kWholeScreen(0, 0, 1920, 1080);

/// Docks of other programs, made on a connection of the fixture's. They go with it, and each test ends once the
/// screen is seen whole again, so that no dock of one test is still there when the next reads the screens.
class Screens : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(waitUntil(isWhole)) << screens::active()->visibleFrame.height(); }
    void TearDown() override {
        // Closing the connection is what makes the X server destroy the windows created on it, so
        // it has to come before the wait.
        x.reset();
        EXPECT_TRUE(waitUntil(isWhole)) << "the docks are gone: " << screens::active()->visibleFrame.height();
    }

    static bool isWhole() { return screens::active()->visibleFrame == kWholeScreen; }

    std::unique_ptr<XConnection> x = XConnection::open();
};

TEST_F(Screens, ADockTakesSpaceOnlyFromItsOwnMonitor) {
    const QRect small(0, 0, 1280, 720);
    const QRect large(1280, 0, 1920, 1080);
    // The first four numbers are left, right, top and bottom, measured from the edges of the 3200
    // by 1080 desktop, not of a monitor. A bottom strut of 400 starts at 1080 - 400 = 680 and so
    // takes 720 - 680 = 40 from the small monitor. A left strut of 1340 takes 1340 - 1280 = 60
    // from the large one and nothing from the small one it crosses. Four numbers without ranges
    // span the whole edge.
    const struct {
        const char* dock;
        std::vector<std::uint32_t> strut;
        QMargins onSmall, onLarge;
    } cases[] = {
        {"under the large one", {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199}, {}, {0, 0, 0, 40}},
        {"under the small one", {0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 1279}, {0, 0, 0, 40}, {}},
        {"between the two", {1340, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0}, {}, {60, 0, 0, 0}},
        {"along the whole top", {0, 0, 24, 0}, {0, 24, 0, 0}, {0, 24, 0, 0}},
        {"absurd", {0, 0, 0, 0xFFFFFFFF}, {}, {}},
    };
    for (const auto& [dock, strut, onSmall, onLarge] : cases) {
        const auto struts = XStrut::parse(strut, {3200, 1080});
        EXPECT_EQ(XStrut::reservedOn(small, struts), onSmall) << dock;
        EXPECT_EQ(XStrut::reservedOn(large, struts), onLarge) << dock;
    }
}

TEST_F(Screens, FollowADockAsItAppears) {
    QRect lastSeen;
    // Only the observer writes lastSeen, so the wait below also proves that a notification came.
    // The rectangle is declared first and therefore outlives the subscription that refers to it.
    const Subscription subscription = screens::observe([&] { lastSeen = screens::active()->visibleFrame; });

    QWidget dock;
    dock.show();
    // The window is up before it gets its strut, so the strut arrives as a property change on a
    // known window.
    ASSERT_TRUE(waitUntil([&] { return dock.isActiveWindow(); }));
    const std::uint32_t strut[] = {0, 0, 0, 48};
    xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, dock.winId(), x->atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32,
                        std::size(strut), strut);
    x->flush();
    EXPECT_TRUE(waitUntil([&] { return lastSeen == QRect(0, 0, 1920, 1032); }));
    EXPECT_EQ(screens::containing({-5, -5}), std::nullopt);
}

TEST_F(Screens, FindADockThatTheWindowManagerKeepsInAFrameOfItsOwn) {
    // As i3 holds its bar: in a frame on the root, and on no list.
    const auto mappedWindow = [&](xcb_window_t parent, std::uint32_t isOverrideRedirect) {
        const xcb_window_t window = xcb_generate_id(x->get());
        xcb_create_window(x->get(), 0, window, parent, 0, 1040, 1920, 40, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &isOverrideRedirect);
        xcb_map_window(x->get(), window);
        return window;
    };
    // The inner call makes the frame, which bypasses the window manager; the strut goes on the
    // child alone.
    const xcb_window_t bar = mappedWindow(mappedWindow(x->root(), true), false);
    const std::uint32_t strut[] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919};
    xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, bar, x->atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        std::size(strut), strut);
    x->sync();
    EXPECT_TRUE(waitUntil([] { return screens::active()->visibleFrame == QRect(0, 0, 1920, 1040); }))
        << screens::active()->visibleFrame.height();
}

TEST_F(Screens, FollowDocksThatChangeAfterTheScreensWereRead) {
    const auto window = [&](xcb_window_t parent) {
        const xcb_window_t window = xcb_generate_id(x->get());
        const std::uint32_t isOverrideRedirect = 1;
        xcb_create_window(x->get(), 0, window, parent, 0, 1000, 1920, 80, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &isOverrideRedirect);
        return window;
    };
    const auto setStrut = [&](xcb_window_t window, std::uint32_t bottom) {
        const std::uint32_t strut[] = {0, 0, 0, bottom, 0, 0, 0, 0, 0, 0, 0, 1919};
        xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, window, x->atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, std::size(strut), strut);
    };
    const xcb_window_t dock = window(x->root());
    const xcb_window_t frame = window(x->root());
    xcb_map_window(x->get(), frame);
    const xcb_window_t bar = window(frame);
    // The steps build on each other, and the larger bottom strut counts, not the sum. With the
    // dock at 56, a bar of 70 leaves 1080 - 70 = 1010; once the bar shrinks to 30, the dock
    // decides again with 1080 - 56 = 1024.
    const struct {
        const char* change;
        std::function<void()> make;
        int visibleHeight;
    } steps[] = {
        {"a dock maps",
         [&] {
             setStrut(dock, 40);
             xcb_map_window(x->get(), dock);
         },
         1040},
        {"it grows", [&] { setStrut(dock, 56); }, 1024},
        {"a bar maps in a frame",
         [&] {
             setStrut(bar, 70);
             xcb_map_window(x->get(), bar);
         },
         1010},
        {"the bar shrinks", [&] { setStrut(bar, 30); }, 1024},
        {"the dock unmaps", [&] { xcb_unmap_window(x->get(), dock); }, 1050},
        {"the bar goes", [&] { xcb_destroy_window(x->get(), bar); }, 1080},
    };
    for (const auto& [change, make, visibleHeight] : steps) {
        make();
        x->sync();
        EXPECT_TRUE(waitUntil([&] { return screens::active()->visibleFrame.height() == visibleHeight; }))
            << change << ": " << screens::active()->visibleFrame.height();
    }
}

}  // namespace
}  // namespace quellio
