#include "TovrelPlatform/X11/MainXConnection.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSocketNotifier>

namespace quellio::mainXConnection {
namespace {

Signal<const xcb_generic_event_t&>& events() {
    static Signal<const xcb_generic_event_t&> signal;
    return signal;
}

void readFromEventLoop(XConnection& x) {
    auto* notifier = new QSocketNotifier(x.fileDescriptor(), QSocketNotifier::Read, QCoreApplication::instance());
    const auto drain = [&x, notifier] {
        while (const XEvent event = x.pollEvent()) events().send(*event);
        if (x.isBroken()) notifier->setEnabled(false);  // a closed socket is readable for ever
    };
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, drain);
    // Events that arrived while we waited for a reply are already off the socket, where the notifier cannot see them.
    const auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier, drain);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, notifier, drain);
}

std::unique_ptr<XConnection> connect() {
    auto x = XConnection::open();
    if (!x) return nullptr;
    // The root's properties and announcements, its size, and what happens to its children: the windows of every
    // client, which the struts and the application in front follow.
    x->selectEvents(x->root(), XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    readFromEventLoop(*x);
    return x;
}

std::unique_ptr<XConnection> borrowFromQt() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? XConnection::borrow(x11->connection()) : nullptr;
}

}  // namespace

XConnection* get() {
    static const std::unique_ptr<XConnection> connection = connect();
    return connection.get();
}

Subscription observe(std::function<void(const xcb_generic_event_t&)> onEvent) {
    get();
    return events().connect(std::move(onEvent));
}

Subscription observeRootProperty(std::string_view name, std::function<void()> onChanged) {
    XConnection* x = get();
    if (!x) return {};
    return observe([root = x->root(), atom = x->atom(name), onChanged](const xcb_generic_event_t& event) {
        if (eventType(event) != XCB_PROPERTY_NOTIFY) return;
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == root && change.atom == atom) onChanged();
    });
}

XConnection* ofQt() {
    static const std::unique_ptr<XConnection> connection = borrowFromQt();
    return connection.get();
}

}  // namespace quellio::mainXConnection
