#include <gtest/gtest.h>

#include "TovrelCore/Permission/PermissionGuideGeometry.h"

namespace quellio {

void PrintTo(const PermissionGuideRect& rect, std::ostream* out) {
    *out << '(' << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ')';
}

namespace {

constexpr PermissionGuideRect kScreen{0, 0, 1440, 875};

TEST(PermissionGuideGeometry, DocksBesideOrNearTheBottomAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        std::optional<PermissionGuideRect> window;
        PermissionGuideRect screen;
        double width, height;
        bool docked, isRightToLeft;
        double x, y;
    };
    const Case cases[] = {
        {"no window", std::nullopt, kScreen, 428, 74, false, false, 506, 48},
        {"docked", PermissionGuideRect{100, 100, 800, 600}, kScreen, 304, 132, true, false, 580, 116},
        {"docked, right to left", PermissionGuideRect{100, 100, 800, 600}, kScreen, 304, 132, true, true, 116, 116},
        {"docked past the edge", PermissionGuideRect{1300, 100, 800, 600}, kScreen, 304, 132, true, false, 1124, 116},
        {"below", PermissionGuideRect{300, 400, 700, 500}, kScreen, 428, 74, false, false, 436, 316},
        {"above, no room below", PermissionGuideRect{300, 50, 700, 500}, kScreen, 428, 74, false, false, 436, 560},
        {"above, held under the top", PermissionGuideRect{300, 50, 700, 800}, kScreen, 428, 74, false, false, 436, 789},
        {"screen too small", std::nullopt, {0, 0, 300, 80}, 428, 74, false, false, 12, 12},
        {"screen not at the origin", std::nullopt, {1440, 40, 1920, 1000}, 428, 74, false, false, 2186, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PermissionGuideGeometry::frame(c.window, c.screen, c.width, c.height, c.docked, c.isRightToLeft),
                  (PermissionGuideRect{c.x, c.y, c.width, c.height}));
    }
}

TEST(PermissionGuideGeometry, FlipsTopLeftWindowBounds) {
    EXPECT_EQ(PermissionGuideGeometry::convertTopLeftWindowBounds({10, 20, 800, 600}, 900),
              (PermissionGuideRect{10, 280, 800, 600}));
    EXPECT_EQ(PermissionGuideGeometry::convertTopLeftWindowBounds({100, 50, 800, 600}, 900),
              (PermissionGuideRect{100, 250, 800, 600}));
}

}  // namespace
}  // namespace quellio
