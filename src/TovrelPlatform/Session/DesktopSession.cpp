#include "TovrelPlatform/Session/DesktopSession.h"

#include <QGuiApplication>

#include "TovrelPlatform/X11/XConnection.h"

namespace quellio::desktopSession {

std::optional<std::string> prepare() {
    // A server whose last client leaves resets, and may turn Qt away meanwhile; so this connection stays open.
    static const std::unique_ptr<XConnection> probe = XConnection::open();
    if (!probe) {
        return "Quellio needs an X11 display, but could not connect to one (DISPLAY is \"" +
               qEnvironmentVariable("DISPLAY").toStdString() + "\").";
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return std::nullopt;
}

bool isWayland() {
    const QString type = qEnvironmentVariable("XDG_SESSION_TYPE");
    return type == "wayland" || (type != "x11" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

}  // namespace quellio::desktopSession
