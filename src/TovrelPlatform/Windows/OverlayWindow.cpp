#include "TovrelPlatform/Windows/OverlayWindow.h"

#include <xcb/shape.h>

#include <unordered_map>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "TovrelPlatform/Windows/WindowShape.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XKeyboardFocus.h"
#include "TovrelPlatform/X11/XSelectionWatch.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio {
namespace {

QString roleName(OverlayRole role) {
    switch (role) {
        case OverlayRole::panel: return "panel";
        case OverlayRole::loupe: return "loupe";
        case OverlayRole::sheet: return "sheet";
        case OverlayRole::popover: return "popover";
        case OverlayRole::toast: return "toast";
        case OverlayRole::guide: return "guide";
        case OverlayRole::stack: return "stack";
    }
    return {};
}

xcb_window_t xWindowOf(const QWidget& widget) {
    return static_cast<xcb_window_t>(widget.internalWinId());
}

QEvent::Type compositorChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void announceCompositorChange() {
    QEvent change(compositorChangeEvent());
    for (QWidget* window : QApplication::topLevelWidgets()) QCoreApplication::sendEvent(window, &change);
}

/// The X server exposes a window as it maps it, and Qt, hearing that the window is mapped, paints it and sends the
/// whole frame already. The exposures that came with the map would only have Qt send that frame again, so they are
/// dropped; any exposure after the map reaches Qt as before.
class MapExposureFilter : public QAbstractNativeEventFilter {
public:
    static void install() {
        [[maybe_unused]] static const auto* filter = [] {
            auto* created = new MapExposureFilter;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto& event = *static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event.response_type & 0x7f;
        if (kind == XCB_MAP_NOTIFY) {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (dynamic_cast<const OverlayWindow*>(QWidget::find(map.window))) {
                mappedAt_[map.window] = event.full_sequence;
            }
        } else if (kind == XCB_EXPOSE) {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            const auto mapped = mappedAt_.find(expose.window);
            // Sent while the server carried out the map, or a request before it.
            return mapped != mappedAt_.end() && static_cast<std::int32_t>(event.full_sequence - mapped->second) <= 0;
        } else if (kind == XCB_UNMAP_NOTIFY) {
            mappedAt_.erase(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
        } else if (kind == XCB_DESTROY_NOTIFY) {
            mappedAt_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        }
        return false;
    }

private:
    std::unordered_map<xcb_window_t, std::uint32_t> mappedAt_;
};

/// Sees the clicks on a native window before any of its widgets can accept them.
class ClickWatcher : public QObject {
public:
    ClickWatcher(QWindow& window, std::function<void()> onClick) : QObject(&window), onClick_(std::move(onClick)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) onClick_();
        return false;
    }

private:
    std::function<void()> onClick_;
};

bool takesKeyboard(OverlayRole role) {
    return role == OverlayRole::panel || role == OverlayRole::sheet || role == OverlayRole::popover;
}

/// Qt has an open menu grab the whole keyboard, which would keep our own hot keys from us: pressed with a menu of the
/// panel open, they would reach the menu and hide nothing. A menu of an overlay that has the keyboard gets its keys
/// through that overlay all the same, since Qt hands every key to the open menu, so the grab is let go again each time
/// Qt takes it: when a menu opens, and when a submenu closes and leaves its menu open.
class MenuKeyboardGrabLifter : public QObject {
public:
    MenuKeyboardGrabLifter() : QObject(qApp) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && isMenuOfKeyboardOverlay(watched)) {
            // Qt takes the grab once the menu is mapped, after its show event.
            QTimer::singleShot(0, this, [] {
                const XConnection* qt = mainXConnection::ofQt();
                if (!qt || !isMenuOfKeyboardOverlay(QApplication::activePopupWidget())) return;
                xcb_ungrab_keyboard(qt->get(), XCB_CURRENT_TIME);
                qt->flush();
            });
        }
        return false;
    }

private:
    static bool isMenuOfKeyboardOverlay(QObject* object) {
        const auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->windowType() != Qt::Popup) return false;
        for (const QWidget* owner = widget->parentWidget(); owner; owner = owner->parentWidget()) {
            if (const auto* overlay = dynamic_cast<const OverlayWindow*>(owner)) return takesKeyboard(overlay->role());
        }
        return false;
    }
};

}  // namespace

OverlayWindow::OverlayWindow(OverlayRole role, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint),
      role_(role) {
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesKeyboard());
    setWindowRole(roleName(role));
    // With an alpha channel only while a compositor runs. Without one, the X server itself would blend a window that
    // has one onto the screen in every frame, only for its pixels to show nothing behind them; and Qt would clear the
    // whole of each frame before painting it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground, isCompositing());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_QuitOnClose, false);
    MapExposureFilter::install();
    if (takesKeyboard()) [[maybe_unused]]
        static const auto* lifter = new MenuKeyboardGrabLifter;
}

OverlayWindow::~OverlayWindow() {
    XKeyboardFocus::shared().giveBack(xWindowOf(*this));
}

bool OverlayWindow::takesKeyboard() const {
    return quellio::takesKeyboard(role_);
}

void OverlayWindow::setVisible(bool visible) {
    const bool wasVisible = isVisible();
    if (!visible) XKeyboardFocus::shared().giveBack(xWindowOf(*this));
    QWidget::setVisible(visible);
    if (!wasVisible) bringToFront();
    if (!visible) matchAlphaChannelToCompositor();
}

void OverlayWindow::matchAlphaChannelToCompositor() {
    if (hasAlphaChannel() == isCompositing()) return alphaChannelMatch_.cancel();
    // Not in the middle of an event of the window, which may be what hides it: making the X window again deletes
    // Qt's window object. Nor within an event loop run inside the program's own, as a drag or an alert runs, which may
    // have begun in one.
    alphaChannelMatch_.start(0, [this] {
        if (isVisible() || hasAlphaChannel() == isCompositing()) return;
        if (QThread::currentThread()->loopLevel() > 1)
            return alphaChannelMatch_.start(0.25, [this] { matchAlphaChannelToCompositor(); });
        // Qt picks the window's visual as it makes the X window.
        setAttribute(Qt::WA_TranslucentBackground, isCompositing());
        if (testAttribute(Qt::WA_WState_Created)) {
            destroy();
            create();
        }
    });
}

void OverlayWindow::bringToFront() {
    if (!isVisible()) return;
    raise();
    // A sheet or the loupe stays above the panel that owns it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible()) child->raise();
    }
    takeKeyboard();
}

bool OverlayWindow::isInFront() const {
    if (!isVisible()) return false;
    const XConnection* x = mainXConnection::get();
    if (!x || !mainXConnection::ofQt()) return true;
    waitForDisplayServer();  // a window that Qt has just mapped or raised counts
    if (takesKeyboard() && !xWindows::isOurs(x->inputFocus())) return false;
    return !xWindows::isCoveredByOthers(*x, xWindowOf(*this));
}

void OverlayWindow::takeKeyboard() {
    if (!takesKeyboard() || !mainXConnection::ofQt()) return;
    waitForDisplayServer();  // our own connection may only speak of a window that the server has seen
    XKeyboardFocus::shared().take(xWindowOf(*this));
}

void OverlayWindow::setClickThrough(bool isClickThrough) {
    const XConnection* qt = mainXConnection::ofQt();
    if (!qt || !qt->hasExtension(xcb_shape_id)) return;
    const auto window = static_cast<xcb_window_t>(winId());
    if (isClickThrough) {
        xcb_shape_rectangles(qt->get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                             0, nullptr);
    } else {
        xcb_shape_mask(qt->get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
    }
    qt->flush();
}

void OverlayWindow::setCornerRadius(qreal radius) {
    if (std::exchange(cornerRadius_, radius) == radius) return;
    updateShape();
    update();
}

bool OverlayWindow::isCompositing() {
    static const XSelectionWatch compositor("_NET_WM_CM_S", announceCompositorChange);
    return compositor.owner() != XCB_NONE;
}

QPainterPath OverlayWindow::outline() const {
    QPainterPath path;
    path.addRoundedRect(rect(), cornerRadius_, cornerRadius_);
    return path;
}

void OverlayWindow::updateShape() {
    QRegion shape;
    // A window without an alpha channel has no translucent corners, even where a compositor runs.
    if (!isCompositing() || !hasAlphaChannel()) {
        // Shown again at the same size, the window keeps its outline, whose region takes long to work out.
        const QPainterPath path = outline();
        const QSize pixels = windowShape::deviceSize(*this);
        if (!shapedOutline_ || *shapedOutline_ != path || shapedPixels_ != pixels) {
            shapedOutline_ = path;
            shapedPixels_ = pixels;
            shapedRegion_ = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
            shapedDeviceRegion_ = pixels == size() ? shapedRegion_ : windowShape::deviceRegion(path, size(), pixels);
        }
        shape = shapedRegion_;
    }
    // Cut on the server alone: a mask would have Qt split every paint and flush of the window along the curves as
    // well, in as many pieces as the shape has rows of corner.
    const XConnection* qt = mainXConnection::ofQt();
    const xcb_window_t window = xWindowOf(*this);
    if (!qt || !qt->hasExtension(xcb_shape_id) || window == XCB_NONE) return;
    if (window == shapedWindow_ && shape == shape_ && shapedWindowPixels_ == shapedPixels_) return;
    shapedWindow_ = window;
    shapedWindowPixels_ = shapedPixels_;
    shape_ = shape;
    windowShape::cut(window, shape.isEmpty() ? QRegion() : shapedDeviceRegion_);
}

bool OverlayWindow::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && needsFilling()) {
        QPainter(this).fillRect(rect(), palette().window());  // what is left translucent would show as black
    } else if (type == QEvent::Show || type == QEvent::Resize || type == QEvent::ScreenChangeInternal) {
        updateShape();  // on another screen, the window may have another scale
    } else if (type == compositorChangeEvent()) {
        matchAlphaChannelToCompositor();
        updateShape();
        update();
    } else if (type == QEvent::WinIdChange && windowHandle() && internalWinId() != 0) {
        new ClickWatcher(*windowHandle(), [this] { takeKeyboard(); });
        updateShape();  // a new X window starts uncut
    }
    return QWidget::event(event);
}

bool OverlayWindow::needsFilling() const {
    // Translucent pixels show as black without a compositor, and in a window without an alpha channel.
    if (isCompositing() && hasAlphaChannel()) return false;
    // A window made before the compositor came is filled all the same: its content paints as for the compositor.
    return !isContentOpaqueWithoutCompositor_ || isCompositing();
}

void waitForDisplayServer() {
    if (const XConnection* qt = mainXConnection::ofQt()) qt->sync();
}

void presentWindow(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    XConnection* x = mainXConnection::get();
    if (!x || !mainXConnection::ofQt()) return;
    waitForDisplayServer();
    xWindows::activate(*x, xWindowOf(window));
}

}  // namespace quellio
