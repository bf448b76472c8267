#include "TovrelPlatform/Session/DesktopSession.h"

#include <csignal>
#include <cstdlib>

#include <QGuiApplication>
#include <QThread>

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio::desktopSession {
namespace {

QtMessageHandler previousMessageHandler = nullptr;

std::function<void()>& displayLossHandler() {
    static std::function<void()> handler;
    return handler;
}

// Qt warns on the main thread that its connection broke, just before it calls exit().
void endIfDisplayIsLost(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    previousMessageHandler(type, context, message);
    static bool isEnding = false;
    if (isEnding || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    const XConnection* x = mainXConnection::ofQt();
    if (!x || !x->isBroken()) return;
    isEnding = true;
    // Our own connections may not know yet that the server is gone, and a write to them would raise SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (displayLossHandler()) displayLossHandler()();
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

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

void endInOrderWhenDisplayIsLost(std::function<void()> onLost) {
    displayLossHandler() = std::move(onLost);
    if (!previousMessageHandler) previousMessageHandler = qInstallMessageHandler(endIfDisplayIsLost);
}

bool isWayland() {
    const QString type = qEnvironmentVariable("XDG_SESSION_TYPE");
    return type == "wayland" || (type != "x11" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

}  // namespace quellio::desktopSession
