/*
 * Checks overlay windows against a real X server and window manager: who has the keyboard while
 * they come and go, how they are cut and made again as a compositor starts or stops, and when
 * their frame is sent. An editor window stands for the program that the user works in, and typing
 * goes through the server as a user's would. What the server itself holds is read over separate
 * connections, because Qt's own view can run ahead of it. The last tests cover clicks outside the
 * overlays and the presenting of an ordinary window.
 */
#include <gmock/gmock.h>
#include <xcb/shape.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Support/EditorWindow.h"
#include "Support/EventLoop.h"
#include "Support/UserInput.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Windows/OutsideClickMonitor.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {
namespace {

const QRect kBelowTheEditor(100, 700, 800, 200);
// 100 pixels square, with the point that the tests click in the editor at its middle.
const QRect kOverTheEditor(EditorWindow::kInside - QPoint(50, 50), QSize(100, 100));

struct TypingOverlay : OverlayWindow {
    explicit TypingOverlay(OverlayRole role, QRect frame = kBelowTheEditor) : OverlayWindow(role) {
        setGeometry(frame);
        field.resize(frame.size());
        // The field has the focus within the overlay, so keys that reach the window end up in its
        // text.
        field.setFocus();
    }

    /// Whether typing arrives here.
    bool receives(const std::string& text) {
        userInput::type(text);
        // Only the end is compared, as the field keeps what was typed into it before.
        return waitUntil([&] { return field.text().endsWith(QString::fromStdString(text)); });
    }

    QLineEdit field{this};
};

TEST(OverlayWindow, TakesTypingAndReturnsTheKeyboardWithoutChangingTheFrontApplication) {
    const EditorWindow editor;
    int switches = 0;
    // The editor's own arrival has to be dealt with before the counting starts.
    drainEvents();
    const Subscription subscription = frontApplication::observe([&](const RunningApplication&) { ++switches; });
    TypingOverlay panel(OverlayRole::panel);

    // Two rounds, because a second showing has to take and return the keyboard like the first. The
    // editor keeps its text, so it holds `x` and then `xx`.
    for (const std::string expected : {"x", "xx"}) {
        panel.show();
        EXPECT_TRUE(panel.receives("panel" + expected));
        // The panel has the keyboard at this point, yet the editor still counts as the front
        // application.
        EXPECT_EQ(frontApplication::current()->window, editor.window());
        panel.hide();
        userInput::type("x");
        EXPECT_EQ(editor.waitForText(expected), expected);
    }
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(XConnection::open()->textProperty(panel.winId(), "WM_WINDOW_ROLE"), "panel");
}

TEST(OverlayWindow, PassesTheKeyboardAlongWhicheverOverlayHidesFirst) {
    const EditorWindow editor;
    TypingOverlay panel(OverlayRole::panel);
    TypingOverlay sheet(OverlayRole::sheet, kBelowTheEditor.translated(900, 0));
    TypingOverlay toast(OverlayRole::toast, kOverTheEditor);
    panel.show();
    sheet.show();
    toast.show();
    // The toast was shown last, but the sheet gets the keys, so a toast does not take the
    // keyboard.
    EXPECT_TRUE(sheet.receives("a"));
    // The keyboard goes back to the panel, which is still visible, and not straight to the editor.
    sheet.hide();
    EXPECT_TRUE(panel.receives("b"));

    sheet.show();
    // Now the panel goes first, without the keyboard. When the sheet follows, the keyboard must
    // skip the hidden panel and reach the editor.
    panel.hide();
    EXPECT_TRUE(sheet.receives("c"));
    sheet.hide();
    EXPECT_TRUE(editor.hasKeyboard());
}

TEST(OverlayWindow, LeavesTheKeyboardWithTheWindowThatTheUserMovedTo) {
    const EditorWindow first;
    TypingOverlay panel(OverlayRole::panel);
    panel.show();
    // This window takes the keyboard while the panel is still shown, so the panel has nothing to
    // return and must not hand it to the first editor.
    const EditorWindow second;
    panel.hide();
    EXPECT_TRUE(second.hasKeyboard());
}

TEST(OverlayWindow, TakesTheKeyboardBackOnAClickOnlyIfItsRoleAllows) {
    TypingOverlay sheet(OverlayRole::sheet);
    TypingOverlay loupe(OverlayRole::loupe, kBelowTheEditor.translated(900, 0));
    sheet.show();
    loupe.show();
    // Opened after both overlays, so that it has the keyboard when the clicks begin.
    const EditorWindow editor;

    userInput::click(loupe.geometry().center());
    // The loupe was clicked, but the key has to land in the editor.
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("x"), "x");

    userInput::click(sheet.geometry().center());
    ASSERT_TRUE(waitUntil([&] { return userInput::focusedWindow() == sheet.winId(); }));
    EXPECT_TRUE(sheet.receives("back"));
    sheet.hide();
    EXPECT_TRUE(editor.hasKeyboard());
}

/// The region to which the X server cuts the window; the whole window while it is not cut.
QRegion serverShapeOf(const QWidget& window) {
    // A connection of its own sees the server's state and not what Qt believes it has asked for.
    const auto x = XConnection::open();
    const auto reply =
        x->reply(xcb_shape_get_rectangles_reply,
                 xcb_shape_get_rectangles(x->get(), static_cast<xcb_window_t>(window.winId()), XCB_SHAPE_SK_BOUNDING));
    QRegion region;
    // An empty region stands for a failed request too, and does not equal the shapes that the
    // tests wait for.
    if (!reply) return region;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++index) {
        region += QRect(rectangles[index].x, rectangles[index].y, rectangles[index].width, rectangles[index].height);
    }
    return region;
}

/// The depth of the X window's pixels, and of the screen's own: 32 and 24 with an alpha channel.
std::pair<int, int> serverDepthsOf(const QWidget& window) {
    const auto x = XConnection::open();
    const auto depthOf = [&](xcb_window_t drawable) {
        const auto reply = x->reply(xcb_get_geometry_reply, xcb_get_geometry(x->get(), drawable));
        // 0 stands for a failed request and matches no real depth.
        return reply ? static_cast<int>(reply->depth) : 0;
    };
    return {depthOf(static_cast<xcb_window_t>(window.winId())), depthOf(x->root())};
}

/// Takes the compositor's selection, as a compositor does when it starts, and lets it go when destroyed.
std::unique_ptr<XConnection> startCompositor() {
    // It composes nothing: holding the selection is enough for a compositor to be assumed. The
    // owner window belongs to this connection, so closing the connection destroys the window and
    // frees the selection.
    auto compositor = XConnection::open();
    xcb_set_selection_owner(compositor->get(), compositor->createHiddenWindow(), compositor->atom("_NET_WM_CM_S0"),
                            XCB_CURRENT_TIME);
    // Requests wait in a buffer until they are flushed, and nothing after this would send them.
    compositor->flush();
    return compositor;
}

TEST(OverlayWindow, HasAnAlphaChannelAndRoundCornersOnlyWhenMadeWhileACompositorRuns) {
    // What the window asks of the server goes out on Qt's connection when its event loop next runs, and is read back
    // on another: so the server's shape is waited for.
    TypingOverlay panel(OverlayRole::panel);
    panel.setCornerRadius(26);
    panel.show();
    EXPECT_FALSE(panel.hasAlphaChannel());
    const auto [depth, screenDepth] = serverDepthsOf(panel);
    EXPECT_EQ(depth, screenDepth) << "without a compositor the window has the screen's own pixels";
    // The centre of the corner's circle is at (26, 26). The point (2, 2) is about 34 pixels from
    // it and so cut away, while (26, 0) lies where the curve meets the upper edge.
    EXPECT_FALSE(panel.shape().contains(QPoint(2, 2)));
    EXPECT_TRUE(panel.shape().contains(QPoint(26, 0)));
    // Nothing but the corners is missing: the shape still touches all four sides.
    EXPECT_EQ(panel.shape().boundingRect(), panel.rect());
    EXPECT_TRUE(waitUntil([&] { return serverShapeOf(panel) == panel.shape(); }))
        << "the X server draws and takes clicks only within it";
    EXPECT_TRUE(panel.mask().isEmpty()) << "Qt need not cut each paint to it as well";

    auto compositor = startCompositor();
    EXPECT_TRUE(waitUntil(OverlayWindow::isCompositing));
    drainEvents();
    EXPECT_FALSE(panel.hasAlphaChannel()) << "made again only once it is hidden";
    EXPECT_TRUE(waitUntil([&] { return serverShapeOf(panel) == panel.shape(); }))
        << "without an alpha channel its corners stay cut";
    EXPECT_FALSE(panel.shape().isEmpty());

    // The depth of an X window is fixed when it is created, so an alpha channel needs a new
    // window, and that waits until the old one is out of sight.
    panel.hide();
    EXPECT_TRUE(waitUntil([&] { return panel.hasAlphaChannel(); }));
    EXPECT_EQ(serverDepthsOf(panel).first, 32);
    panel.show();
    // With an alpha channel there is no shape to cut; the server then reports the whole rectangle,
    // as the next line expects.
    EXPECT_TRUE(panel.shape().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return serverShapeOf(panel) == QRegion(panel.rect()); }));
    EXPECT_TRUE(panel.receives("remade")) << "the window made again takes the keyboard";

    compositor.reset();
    EXPECT_TRUE(waitUntil([&] { return !panel.shape().isEmpty(); })) << "cut at once when the compositor goes";
    EXPECT_TRUE(waitUntil([&] { return serverShapeOf(panel) == panel.shape(); }));
    // The corners were cut while the panel was visible, but its pixels go back to the screen's own
    // depth only after it hides.
    panel.hide();
    EXPECT_TRUE(waitUntil([&] { return !panel.hasAlphaChannel(); }));
    EXPECT_EQ(serverDepthsOf(panel).first, screenDepth);
}

TEST(OverlayWindow, IsMadeAgainOnlyOnceNoEventOfItsOwnIsUnderWay) {
    const EditorWindow editor;
    TypingOverlay panel(OverlayRole::panel);
    panel.show();
    ASSERT_TRUE(panel.receives("a"));
    // From here on the panel is due to be made again as soon as it is hidden.
    const auto compositor = startCompositor();
    ASSERT_TRUE(waitUntil(OverlayWindow::isCompositing));

    // A key that hides the window and then, still within its event, runs an event loop of its own, as a drag or an
    // alert does. Everything runs within an event loop, as in the program.
    struct HidingKey : QObject {
        explicit HidingKey(TypingOverlay& panel) : panel(panel) { panel.field.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            // Once the panel is hidden, further keys pass, so the inner loop is entered a single
            // time.
            if (event->type() != QEvent::KeyPress || panel.isHidden()) return false;
            panel.hide();
            QEventLoop inner;
            // 400 milliseconds give a window that is made again too early ample time to show
            // itself.
            QTimer::singleShot(400, &inner, &QEventLoop::quit);
            inner.exec();
            wasMadeAgainWithin = panel.hasAlphaChannel();
            isHandled = true;
            // The field has yet to handle this key, which the last check looks for.
            return false;
        }
        TypingOverlay& panel;
        bool wasMadeAgainWithin = false;
        bool isHandled = false;
    } key(panel);
    QEventLoop outer;
    // Typed from within the outer loop, so that the key arrives while that loop runs.
    QTimer::singleShot(0, [] { userInput::type("b"); });
    QTimer poll;
    // Polled, so the outer loop ends soon after the panel is made again and runs to its limit only
    // on a failure.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (panel.hasAlphaChannel()) outer.quit();
    });
    poll.start(10);
    QTimer::singleShot(static_cast<int>(kPatienceSeconds * 1000), &outer, &QEventLoop::quit);  // as long as `waitUntil`
    outer.exec();

    EXPECT_TRUE(key.isHandled);
    EXPECT_FALSE(key.wasMadeAgainWithin) << "Qt's window was still at work under the inner loop";
    EXPECT_TRUE(panel.hasAlphaChannel()) << "made again once the event was over";
    EXPECT_TRUE(panel.field.text().endsWith("b")) << "the key went on to the field";
}

TEST(OverlayWindow, SendsItsFrameOnceAsItMapsAndAgainWhereTheServerHasLostIt) {
    struct Filled : OverlayWindow {
        Filled() : OverlayWindow(OverlayRole::toast) { setContentIsOpaqueWithoutCompositor(true); }
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
    } overlay;
    overlay.setGeometry(kBelowTheEditor);
    // Creates the native window ahead of showing it; without that, `windowHandle()` below would be
    // null and the first exposure would go uncounted.
    overlay.winId();
    struct ExposureCount : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Expose) ++count;  // the window stays mapped throughout
            return false;
        }
        int count = 0;
    } exposures;
    overlay.windowHandle()->installEventFilter(&exposures);
    // Looks at the middle and at (5, 5); the second point lies within the square that is drawn
    // over later.
    const auto serverHoldsTheFrame = [&] {
        const QImage screen = overlay.screen()->grabWindow(overlay.winId()).toImage();
        return screen.pixelColor(screen.rect().center()) == QColor(Qt::darkCyan) &&
               screen.pixelColor(5, 5) == QColor(Qt::darkCyan);
    };

    overlay.show();
    // The frame has to be on the server before the exposures are counted, or one still on its way
    // could be missed.
    ASSERT_TRUE(waitUntil([&] { return exposures.count > 0 && serverHoldsTheFrame(); }));
    waitForDisplayServer();  // what the server sent as it mapped the window has arrived
    drainEvents();
    EXPECT_EQ(exposures.count, 1) << "the exposure that came with the map would only send the same frame again";

    // Another program draws over it and asks for it to be drawn again, as the server does where a window uncovers it.
    const auto other = XConnection::open();
    const auto window = static_cast<xcb_window_t>(overlay.winId());
    // The foreign client draws straight into the overlay's window, so Qt does not learn of it.
    const xcb_gcontext_t pen = xcb_generate_id(other->get());
    const std::uint32_t red = 0xffff0000;
    xcb_create_gc(other->get(), pen, window, XCB_GC_FOREGROUND, &red);
    const xcb_rectangle_t scribble{0, 0, 100, 100};
    xcb_poly_fill_rectangle(other->get(), window, pen, 1, &scribble);
    // Waits until the server has handled the drawing, because the pixels are then read over Qt's
    // connection, which has no order with this one.
    other->sync();
    ASSERT_FALSE(serverHoldsTheFrame());
    // The second argument asks the server for an exposure event over the cleared area, which is
    // the single sign to Qt that something was lost.
    xcb_clear_area(other->get(), 1, window, 0, 0, 100, 100);
    other->sync();
    EXPECT_TRUE(waitUntil([&] { return exposures.count == 2; }));
    EXPECT_TRUE(waitUntil(serverHoldsTheFrame)) << "the part drawn over is drawn again";
}

/// Whether another client could take the keyboard now. The server acts on a hot key's grab only then: while a client
/// holds the whole keyboard, every key goes to it.
bool isKeyboardFree() {
    const auto other = XConnection::open();
    // A grab by another client is refused while someone holds the keyboard, so trying it is the
    // test. A failed request counts as not free.
    const auto reply = other->reply(
        xcb_grab_keyboard_reply,
        xcb_grab_keyboard(other->get(), 0, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;  // let go again with the connection
}

TEST(OverlayWindow, LeavesTheKeyboardToTheHotKeysWhileAMenuOfItsOwnIsOpen) {
    TypingOverlay panel(OverlayRole::panel);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return userInput::focusedWindow() == panel.winId(); }));
    QMenu menu(&panel);
    QMenu& submenu = *menu.addMenu("Colour");
    submenu.addAction("Red");
    QAction& rename = *menu.addAction("Rename");
    bool isRenamed = false;
    QObject::connect(&rename, &QAction::triggered, [&] { isRenamed = true; });
    // Waits until the menu is on the screen, since Qt takes its grab around that time.
    const auto opens = [](QMenu& opened, QPoint at) {
        opened.popup(at);
        return waitUntil([&] { return opened.windowHandle() && opened.windowHandle()->isExposed(); });
    };

    ASSERT_TRUE(opens(menu, panel.geometry().center()));
    waitForDisplayServer();  // Qt's grab for the menu has reached the server
    EXPECT_TRUE(waitUntil(isKeyboardFree)) << "as the menu opens";
    // Moved aside by 120 pixels, so that the submenu does not lie with its corner on that of the
    // first menu.
    ASSERT_TRUE(opens(submenu, panel.geometry().center() + QPoint(120, 0)));
    submenu.close();
    waitForDisplayServer();  // Qt takes the grab again for the menu left open
    EXPECT_TRUE(waitUntil(isKeyboardFree)) << "as its submenu closes";
    menu.setActiveAction(&rename);
    userInput::press("Return");
    // The menu works without a grab because the panel still has the keyboard and its keys are
    // passed on.
    EXPECT_TRUE(waitUntil([&] { return isRenamed; })) << "the menu still has the panel's keys";

    // An ordinary window's menu keeps the keyboard, as those of other programs do, so that no hot key opens a panel
    // whose keys would go on to that menu.
    QWidget window;
    QMenu windowMenu(&window);
    windowMenu.addAction("Quit");
    ASSERT_TRUE(opens(windowMenu, kBelowTheEditor.center()));
    // The same check turned round: here the grab has to stay.
    EXPECT_TRUE(waitUntil([] { return !isKeyboardFree(); }));
    windowMenu.close();
}

TEST(OutsideClickMonitor, SeesOnlyClicksThatGoElsewhereAndLetsThemThrough) {
    const EditorWindow editor;
    TypingOverlay panel(OverlayRole::panel);
    TypingOverlay toast(OverlayRole::toast, kOverTheEditor);
    panel.show();
    toast.show();
    int clicks = 0;
    std::optional<OutsideClickMonitor> monitor;
    // The callback destroys the monitor that is calling it, which the monitor has to withstand. It
    // also means that a second click could not be counted.
    monitor.emplace([&] {
        ++clicks;
        monitor.reset();
        panel.hide();
    });

    // X reports a turn of the wheel as a press of button 4, which must not pass for a click.
    constexpr int kWheel = 4;
    userInput::click(panel.geometry().center());
    // The toast covers this point, so the click still lands on a window of our own.
    userInput::click(EditorWindow::kInside);
    userInput::click(kOverTheEditor.bottomRight() + QPoint(10, 10), kWheel);
    panel.bringToFront();
    // Typing travels behind the clicks, so once it has arrived they have been dealt with and the
    // count of 0 means something.
    ASSERT_TRUE(panel.receives("still here"));
    EXPECT_EQ(clicks, 0);

    // The same point now belongs to the editor beneath, and the click there counts as outside.
    toast.setClickThrough(true);
    userInput::click(EditorWindow::kInside);
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    userInput::type("x");
    // The panel was hidden by the callback, so the editor has the keyboard again.
    EXPECT_EQ(editor.waitForText("x"), "x");
}

TEST(PresentWindow, GivesAnOrdinaryWindowTheKeyboard) {
    QWidget window;
    presentWindow(window);
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    // The editor takes the keyboard from the window, so the second call has to win it back from
    // another program's window.
    const EditorWindow editor;
    presentWindow(window);
    EXPECT_TRUE(waitUntil([&] { return userInput::focusedWindow() == window.winId(); }));
}

}  // namespace
}  // namespace quellio
