/*
 * Builds method calls from a member's four names and passes the arguments of an arriving signal to
 * the handler.
 */
#include "TovrelPlatform/Freedesktop/DBusSignal.h"

namespace quellio {

QDBusMessage DBusMember::call(const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, name);
    message.setArguments(arguments);
    return message;
}

DBusSignal::DBusSignal(QDBusConnection bus, const DBusMember& signal, Handler onSignal)
    : onSignal_(std::move(onSignal)) {
    // The slot is looked up by this text at run time, so it must follow any renaming.
    bus.connect(signal.service, signal.path, signal.interface, signal.name, this, SLOT(receive(QDBusMessage)));
}

void DBusSignal::receive(const QDBusMessage& message) {
    onSignal_(message.arguments());
}

}  // namespace quellio
