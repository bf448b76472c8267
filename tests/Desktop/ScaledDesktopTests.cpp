#include <gmock/gmock.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <QRegion>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/MultiScreenServer.h"
#include "Support/UserInput.h"
#include "Support/XServer.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {
namespace {

/// What the X server itself holds of a window's outline, in device pixels.
struct ServerShape {
    QSize window;
    QRegion region;
    /// The extents that the server gives for the bounding shape.
    QRect extents;
    /// How far in from the top left corner of `extents` the diagonal first meets the shape: the depth of that
    /// corner's curve, which grows with the radius.
    int cornerDepth = 0;
};

std::optional<ServerShape> serverShapeOf(std::uint32_t window) {
    const auto x = XConnection::open();
    const auto geometry = x->reply(xcb_get_geometry_reply, xcb_get_geometry(x->get(), window));
    const auto rectangles =
        x->reply(xcb_shape_get_rectangles_reply, xcb_shape_get_rectangles(x->get(), window, XCB_SHAPE_SK_BOUNDING));
    const auto extents = x->reply(xcb_shape_query_extents_reply, xcb_shape_query_extents(x->get(), window));
    if (!geometry || !rectangles || !extents) return std::nullopt;
    ServerShape shape{.window = QSize(geometry->width, geometry->height),
                      .extents = QRect(extents->bounding_shape_extents_x, extents->bounding_shape_extents_y,
                                       extents->bounding_shape_extents_width, extents->bounding_shape_extents_height)};
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(rectangles.get());
    for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++index) {
        shape.region += QRect(each[index].x, each[index].y, each[index].width, each[index].height);
    }
    while (shape.cornerDepth < shape.extents.height() &&
           !shape.region.contains(shape.extents.topLeft() + QPoint(shape.cornerDepth, shape.cornerDepth))) {
        ++shape.cornerDepth;
    }
    return shape;
}

/// The shape of the program's shown window of this role, once there is one.
std::optional<ServerShape> shapeOfShown(const std::string& role) {
    std::optional<ServerShape> shape;
    const bool isShown = waitUntil([&] {
        for (const ShownWindow& window : shownWindows()) {
            if (window.role == role) shape = serverShapeOf(window.id);
        }
        return shape.has_value();
    });
    return isShown ? shape : std::nullopt;
}

/// Whether a compositor holds the screen's selection for it.
bool isCompositing() {
    const auto x = XConnection::open();
    const auto owner =
        x->reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(x->get(), x->atom("_NET_WM_CM_S0")));
    return owner && owner->owner != XCB_NONE;
}

/// Whether the region covers the middle third of each edge of `rect`, the long sides alone for a capsule, so that no
/// seam shows there.
bool coversTheEdges(const QRegion& region, const QRect& rect, bool isCapsule) {
    for (int x = rect.left() + rect.width() / 3; x <= rect.right() - rect.width() / 3; ++x) {
        if (!region.contains(QPoint(x, rect.top())) || !region.contains(QPoint(x, rect.bottom()))) return false;
    }
    for (int y = rect.top() + rect.height() / 3; !isCapsule && y <= rect.bottom() - rect.height() / 3; ++y) {
        if (!region.contains(QPoint(rect.left(), y)) || !region.contains(QPoint(rect.right(), y))) return false;
    }
    return true;
}

// Without a compositor each window of ours is cut to its outline on the X server, whose pixels are device pixels: at
// every scale the outline fills the whole window (the toast's capsule, the middle of its window), and its corners
// curve as deep as the scale makes them.
TEST(ScaledDesktop, EveryWindowIsShapedToItsWholeOutlineWithCornersOfTheScaledRadius) {
    struct Window {
        std::string role;
        std::function<void()> open;
        /// False for the toast, whose window has room around its capsule.
        bool fillsItsWindow = true;
    };
    const Window windows[] = {
        {"panel", [] { userInput::press("super+shift+v"); }},
        {"loupe", [] { userInput::press("space"); }},
        {"sheet", [] { userInput::press("ctrl+slash"); }},
        {"popover", [] { userInput::press("ctrl+shift+n"); }},
        // A toast floats in a window of its own while the panel is hidden, as "Undone" from the settings window.
        {"toast",
         [] {
             userInput::press("Delete");
             userInput::press("ctrl+comma");
             ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; }));
             userInput::press("ctrl+z");
         },
         false},
    };
    std::map<std::string, int> depthAtScaleOne;
    // Scale 1 first, whose corners the others are measured against; a scale for every screen, or for one by name.
    const std::pair<const char*, double> scales[] = {{"QT_SCALE_FACTOR", 1},   {"QT_SCALE_FACTOR", 1.25},
                                                     {"QT_SCALE_FACTOR", 1.5}, {"QT_SCALE_FACTOR", 1.75},
                                                     {"QT_SCALE_FACTOR", 2},   {"QT_SCREEN_SCALE_FACTORS", 1.5}};
    for (const auto& [variable, scale] : scales) {
        const QuellioHome home;
        const EditorWindow editor;
        RunningQuellio quellio(home, {}, {{variable, QString::number(scale).toStdString()}});
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        for (const Window& window : windows) {
            SCOPED_TRACE(window.role + " with " + variable + "=" + QString::number(scale).toStdString());
            ASSERT_NO_FATAL_FAILURE(window.open());
            const std::optional<ServerShape> shape = shapeOfShown(window.role);
            ASSERT_TRUE(shape) << quellio.errors();
            EXPECT_EQ(shape->extents, shape->region.boundingRect()) << "the server's own extents agree";
            if (window.fillsItsWindow) {
                EXPECT_EQ(shape->region.boundingRect(), QRect(QPoint(), shape->window));
            } else {
                const QRect outline = shape->region.boundingRect();
                EXPECT_GT(outline.width(), shape->window.width() * 3 / 4);
                EXPECT_NEAR(outline.left(), shape->window.width() - 1 - outline.right(), 1) << "in the middle";
            }
            // The popover's arrow, 8 points high, stands out of its bottom edge.
            const QRect body = shape->region.boundingRect().adjusted(
                0, 0, 0, window.role == "popover" ? -static_cast<int>(std::lround(8 * scale)) : 0);
            EXPECT_TRUE(coversTheEdges(shape->region, body, !window.fillsItsWindow)) << "no edge has a gap";
            if (scale == 1.0) {
                depthAtScaleOne[window.role] = shape->cornerDepth;
                EXPECT_GT(shape->cornerDepth, 0) << "the corners are round";
            } else {
                EXPECT_NEAR(shape->cornerDepth, depthAtScaleOne[window.role] * scale, 1.5) << "the corners' radius";
            }
            if (window.role == "panel") {
                // The More button, the last thing on the toolbar, 32 points in from the right and 29 down, takes a
                // click there and opens its menu.
                const QRect panel = *shownWindow("panel");
                userInput::click(panel.topRight() +
                                 QPoint(-static_cast<int>(32 * scale), static_cast<int>(29 * scale)));
                EXPECT_TRUE(waitUntil([] { return std::ranges::count(shownWindowRoles(), "") == 1; }))
                    << "a click lands where the button is drawn";
                userInput::press("Escape");
                ASSERT_TRUE(waitUntil([] { return std::ranges::count(shownWindowRoles(), "") == 0; }));
            }
            if (window.role == "loupe" || window.role == "sheet" || window.role == "popover") {
                userInput::press("Escape");
                ASSERT_TRUE(waitUntil([&] { return !shownWindow(window.role); }));
            }
        }
    }
}

// The shortcuts sheet and the pinboard editor stand above the panel where there is room, and inside the screen where
// there is not: at the lowest panel on a small screen, at every scale, and again when the panel hides and returns.
TEST(ScaledDesktop, TheShortcutsSheetAndThePinboardEditorStayOnASmallScreen) {
    const XServer server({.screen = "1366x768x24"});
    const DisplayOverride display(server.display());
    const QRect screen(0, 0, 1366, 768);
    for (const double scale : {1.0, 1.5, 2.0}) {
        const QuellioHome home;
        writeFile(home.defaultsFile(),
                  R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true,\"panelHeight\":190}"})");
        const EditorWindow editor;
        RunningQuellio quellio(home, {}, {{"QT_SCALE_FACTOR", QString::number(scale).toStdString()}});
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        for (const auto& [role, keys] : {std::pair{"sheet", "ctrl+slash"}, std::pair{"popover", "ctrl+shift+n"}}) {
            SCOPED_TRACE(std::string(role) + " at scale " + QString::number(scale).toStdString());
            userInput::press("super+shift+v");
            ASSERT_TRUE(waitUntil([] { return shownWindow("panel").has_value(); })) << quellio.errors();
            userInput::press(keys);
            std::optional<QRect> frame;
            ASSERT_TRUE(waitUntil([&] { return (frame = shownWindow(role)).has_value(); }));
            EXPECT_TRUE(screen.contains(*frame))
                << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
            // At scale 2 the screen is 384 points high, too low for the sheet above the panel.
            if (role == std::string("sheet") && scale < 2) {
                EXPECT_LE(frame->bottom(), shownWindow("panel")->top()) << "it stands above the panel";
            }

            userInput::press("super+shift+v");
            ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
            userInput::press("super+shift+v");
            EXPECT_TRUE(waitUntil([&] { return shownWindow(role) == frame; })) << "it comes back where it was";
            userInput::press("Escape");
            ASSERT_TRUE(waitUntil([&] { return !shownWindow(role); }));
            userInput::press("Escape");
            ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
        }
    }
}

/// On `screen`, in pixels, with the pointer on it: the loupe and a clip's sheet stand clear of the panel's toolbar,
/// where the search field and the tabs stay in view, high enough for what they hold and inside the screen.
void expectTheLoupeAndASheetClearOfTheToolbar(const QRect& screen,
                                              const std::map<std::string, std::optional<std::string>>& environment) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home, {}, environment);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    ASSERT_TRUE(quellio.copyUntilStored("A text to read, line by line, in the loupe and in the editor"));
    userInput::movePointer(screen.center());
    userInput::press("super+shift+v");
    std::optional<QRect> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = shownWindow("panel")).has_value(); })) << quellio.errors();
    ASSERT_TRUE(screen.contains(*panel));
    // The toolbar's search field and tabs take the panel's top 48 points, 96 pixels.
    const auto expectClearOfTheToolbar = [&](const std::string& role, int lowest) {
        std::optional<QRect> frame;
        ASSERT_TRUE(waitUntil([&] { return (frame = shownWindow(role)).has_value(); })) << role;
        EXPECT_TRUE(screen.contains(*frame)) << role;
        EXPECT_TRUE(frame->bottom() < panel->top() || frame->top() >= panel->top() + 96)
            << role << " from " << frame->top() << " to " << frame->bottom() << ", the panel from " << panel->top();
        EXPECT_GE(frame->height(), lowest) << role;
    };
    userInput::press("space");
    expectClearOfTheToolbar("loupe", 300);
    userInput::press("space");
    ASSERT_TRUE(waitUntil([] { return !shownWindow("loupe"); }));
    userInput::press("ctrl+e");
    expectClearOfTheToolbar("sheet", 400);
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([] { return !shownWindow("sheet"); }));
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
}

// At scale 2 on screens whose room above the panel is too low: 1366 x 768, whose 384 points leave 30 above the panel,
// on its own and beside a screen at scale 1, and 1920 x 1080, too low for the sheet above it.
TEST(ScaledDesktop, OnALowScreenTheLoupeAndASheetStandClearOfTheToolbar) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const XServer server({.screen = text::concat(size.width(), "x", size.height(), "x24")});
        const DisplayOverride display(server.display());
        expectTheLoupeAndASheetClearOfTheToolbar(QRect(QPoint(), size), {{"QT_SCALE_FACTOR", "2"}});
    }
    if (const std::optional<std::string> reason = MultiScreenServer::whyUnavailable()) {
        GTEST_SKIP() << "Two screens need Xorg: " << *reason;
    }
    SCOPED_TRACE("as a second screen");
    const MultiScreenServer server({"1920x1080", "1368x768"});
    const DisplayOverride display(server.display());
    expectTheLoupeAndASheetClearOfTheToolbar(QRect(1920, 0, 1368, 768),
                                             {{"QT_SCREEN_SCALE_FACTORS", "DUMMY0=1;DUMMY1=2"}});
}

// A compositor that starts or stops while the program runs, at a fractional scale. A panel made without an alpha
// channel stays cut while it shows; made again with one, it is left uncut, since its corners are translucent; the
// moment the compositor stops, even with the panel on show, it is cut again to its whole outline at its scale.
TEST(ScaledDesktop, ThePanelFollowsACompositorThatStartsAndStopsAtAFractionalScale) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home, {}, {{"QT_SCALE_FACTOR", "1.5"}});
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    const auto panelShape = [] { return shapeOfShown("panel"); };
    const auto isCutWhole = [](const std::optional<ServerShape>& shape) {
        return shape && shape->region.boundingRect() == QRect(QPoint(), shape->window) && shape->cornerDepth > 3;
    };
    const auto isUncut = [](const std::optional<ServerShape>& shape) {
        return shape && shape->region == QRegion(QRect(QPoint(), shape->window));
    };

    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return isCutWhole(panelShape()); })) << "before any compositor";
    std::optional<ChildProcess> compositor;
    compositor.emplace(std::vector<std::string>{"xcompmgr"});
    ASSERT_TRUE(waitUntil(isCompositing));
    EXPECT_TRUE(isCutWhole(panelShape())) << "once one runs, while on show without an alpha channel";
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return isUncut(panelShape()); })) << "made again with an alpha channel";

    compositor.reset();
    EXPECT_TRUE(waitUntil([&] { return isCutWhole(panelShape()); })) << "once it stops, while on show";
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return isCutWhole(panelShape()); })) << "made again without one";
}

// Beside a screen at scale 1, a smaller one at scale 2: the panel opens on the screen under the pointer, at that
// screen's scale, and it and its sheet are cut there to their whole size.
TEST(ScaledDesktop, OnAScreenWithAScaleOfItsOwnThePanelAndItsSheetAreWhole) {
    if (const std::optional<std::string> reason = MultiScreenServer::whyUnavailable()) {
        GTEST_SKIP() << "Two screens need Xorg: " << *reason;
    }
    const MultiScreenServer server({"1920x1080", "1368x768"});
    const DisplayOverride display(server.display());
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home, {}, {{"QT_SCREEN_SCALE_FACTORS", "DUMMY0=1;DUMMY1=2"}});
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    const QRect first(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1368, 768);
    const auto expectWhole = [](const std::string& role) {
        const std::optional<ServerShape> shape = shapeOfShown(role);
        ASSERT_TRUE(shape) << role;
        EXPECT_EQ(shape->region.boundingRect(), QRect(QPoint(), shape->window)) << role;
        EXPECT_TRUE(coversTheEdges(shape->region, shape->region.boundingRect(), false)) << role;
    };

    userInput::movePointer(second.center());
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([] { return shownWindow("panel").has_value(); })) << quellio.errors();
    // 14 points from the screen's edges, 328 high.
    EXPECT_EQ(shownWindow("panel"), QRect(second.left() + 28, second.bottom() + 1 - 28 - 656, 1368 - 56, 656));
    expectWhole("panel");
    userInput::press("ctrl+slash");
    ASSERT_TRUE(waitUntil([] { return shownWindow("sheet").has_value(); }));
    EXPECT_TRUE(second.contains(*shownWindow("sheet")));
    expectWhole("sheet");
    userInput::press("Escape");
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));

    userInput::movePointer(first.center());
    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return shownWindow("panel") == QRect(14, 1080 - 14 - 328, 1920 - 28, 328); }))
        << "and at scale 1 on the other";
    expectWhole("panel");
}

// A screen twice as large at scale 2 beside one at scale 1 has the same size in points: the panel keeps its size as it
// moves from one to the other, and is cut anew all the same, for the scale of the screen that it is on.
TEST(ScaledDesktop, ThePanelIsCutAnewOnAScreenOfTheSameSizeInPointsAtAnotherScale) {
    if (const std::optional<std::string> reason = MultiScreenServer::whyUnavailable()) {
        GTEST_SKIP() << "Two screens need Xorg: " << *reason;
    }
    const MultiScreenServer server({"1920x1080", "3840x2160"});
    const DisplayOverride display(server.display());
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home, {}, {{"QT_SCREEN_SCALE_FACTORS", "DUMMY0=1;DUMMY1=2"}});
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    for (const QPoint pointer : {QPoint(960, 540), QPoint(1920 + 1920, 1080), QPoint(960, 540)}) {
        SCOPED_TRACE(pointer.x());
        userInput::movePointer(pointer);
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<QRect> panel = shownWindow("panel");
            return panel && panel->contains(QPoint(pointer.x(), panel->center().y()));
        })) << quellio.errors();
        const std::optional<ServerShape> shape = shapeOfShown("panel");
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->region.boundingRect(), QRect(QPoint(), shape->window));
        userInput::press("Escape");
        ASSERT_TRUE(waitUntil([] { return shownWindowRoles().empty(); }));
    }
}

}  // namespace
}  // namespace quellio
