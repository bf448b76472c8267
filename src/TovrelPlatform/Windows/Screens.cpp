#include "TovrelPlatform/Windows/Screens.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XStruts.h"

namespace quellio::screens {
namespace {

Screen describe(const QScreen& screen, const std::vector<XStrut>& struts) {
    const QRect frame = screen.geometry();
    const qreal scale = screen.devicePixelRatio();
    // Qt scales a screen's size but leaves its origin in device pixels.
    const QMargins reserved = XStrut::reservedOn(QRect(frame.topLeft(), frame.size() * scale), struts);
    // Some shells draw their bars themselves, and announce them in the work area only.
    const QRect visibleFrame = frame.marginsRemoved(reserved / scale) & screen.availableGeometry();
    return {.frame = frame, .visibleFrame = visibleFrame.isEmpty() ? frame : visibleFrame, .scale = scale};
}

std::optional<Screen> firstContaining(const std::vector<Screen>& screens, QPoint point) {
    const auto found =
        std::ranges::find_if(screens, [&](const Screen& screen) { return screen.frame.contains(point); });
    return found == screens.end() ? std::nullopt : std::optional(*found);
}

/// Gathers the many notifications of one change into one, sent when Qt has caught up with it.
class ScreenWatcher : public QObject {
public:
    ScreenWatcher() : QObject(qGuiApp) {
        settled_.setSingleShot(true);
        settled_.callOnTimeout([this] { changed.send(); });
        for (const QScreen* screen : QGuiApplication::screens()) watch(*screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](const QScreen* screen) {
            watch(*screen);
            noteChange();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatcher::noteChange);
    }

    Signal<> changed;

private:
    void watch(const QScreen& screen) {
        connect(&screen, &QScreen::geometryChanged, this, &ScreenWatcher::noteChange);
        connect(&screen, &QScreen::availableGeometryChanged, this, &ScreenWatcher::noteChange);
    }
    void noteChange() { settled_.start(); }

    QTimer settled_;
    Subscription workArea_ = mainXConnection::observeRootProperty("_NET_WORKAREA", [this] { noteChange(); });
};

}  // namespace

std::vector<Screen> all() {
    static XStrutWatch strutWatch;
    // RandR resizes the root, which the watch hears itself; this is for whatever Qt learns by other ways.
    static const Subscription onScreensChanged = observe([] { strutWatch.forget(); });
    const std::vector<XStrut>& struts = strutWatch.struts();
    std::vector<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (!screen->geometry().isEmpty()) screens.push_back(describe(*screen, struts));
    }
    return screens;
}

std::optional<Screen> containing(QPoint point) {
    return firstContaining(all(), point);
}

std::optional<Screen> active() {
    const std::vector<Screen> screens = all();
    if (screens.empty()) return std::nullopt;
    // With one screen, where the pointer is does not matter, and asking the server for it takes a round trip.
    if (screens.size() == 1) return screens.front();
    return firstContaining(screens, QCursor::pos()).value_or(screens.front());
}

Subscription observe(std::function<void()> onChanged) {
    static auto* watcher = new ScreenWatcher;  // owned by the application
    return watcher->changed.connect(std::move(onChanged));
}

}  // namespace quellio::screens
