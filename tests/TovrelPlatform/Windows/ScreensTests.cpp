#include <gmock/gmock.h>

#include <QWidget>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelPlatform/X11/XStruts.h"

namespace quellio {
namespace {

TEST(Screens, ADockTakesSpaceOnlyFromItsOwnMonitor) {
    const QRect small(0, 0, 1280, 720);
    const QRect large(1280, 0, 1920, 1080);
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

TEST(Screens, FollowADockAsItAppears) {
    EXPECT_EQ(screens::active()->visibleFrame, QRect(0, 0, 1920, 1080));
    QRect lastSeen;
    const Subscription subscription = screens::observe([&] { lastSeen = screens::active()->visibleFrame; });

    QWidget dock;
    dock.show();
    ASSERT_TRUE(waitUntil([&] { return dock.isActiveWindow(); }));
    const auto x = XConnection::open();
    const std::uint32_t strut[] = {0, 0, 0, 48};
    xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, dock.winId(), x->atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32,
                        std::size(strut), strut);
    x->flush();
    EXPECT_TRUE(waitUntil([&] { return lastSeen == QRect(0, 0, 1920, 1032); }));
    EXPECT_EQ(screens::containing({-5, -5}), std::nullopt);
}

TEST(Screens, FindADockThatTheWindowManagerKeepsInAFrameOfItsOwn) {
    // As i3 holds its bar: in a frame on the root, and on no list.
    const auto x = XConnection::open();
    const auto mappedWindow = [&](xcb_window_t parent, std::uint32_t isOverrideRedirect) {
        const xcb_window_t window = xcb_generate_id(x->get());
        xcb_create_window(x->get(), 0, window, parent, 0, 1040, 1920, 40, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &isOverrideRedirect);
        xcb_map_window(x->get(), window);
        return window;
    };
    const xcb_window_t bar = mappedWindow(mappedWindow(x->root(), true), false);
    const std::uint32_t strut[] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919};
    xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, bar, x->atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        std::size(strut), strut);
    x->sync();
    EXPECT_TRUE(waitUntil([] { return screens::active()->visibleFrame == QRect(0, 0, 1920, 1040); }))
        << screens::active()->visibleFrame.height();
}

}  // namespace
}  // namespace quellio
