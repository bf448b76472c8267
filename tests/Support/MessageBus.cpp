/*
 * Starts a private bus daemon on a socket in a temporary folder and plays services on it. Code
 * under test uses the "client" connection, while `serve` and `sendSignal` share the "service" one.
 */
#include "Support/MessageBus.h"

#include <stdexcept>

#include <QDBusVirtualObject>

#include "Support/Core/Wait.h"

namespace quellio {
namespace {

/// No service folders, so that the bus never starts one of the machine's own services.
constexpr char kConfiguration[] = R"(<busconfig><listen>unix:tmpdir=/tmp</listen><policy context="default">
    <allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy></busconfig>)";

// Replies through the event loop of the thread this object lives on. The lambda copies the call
// and the connection, so both outlast `handleMessage` when it is queued.
class ServedObject : public QDBusVirtualObject {
public:
    ServedObject(MessageBus::Responder responder, QObject* parent)
        : QDBusVirtualObject(parent), responder_(std::move(responder)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
        QMetaObject::invokeMethod(this, [=, this] { connection.send(call.createReply(responder_(call))); });
        return true;
    }

private:
    MessageBus::Responder responder_;
};

}  // namespace

// The members' order matters: `folder_` gives `address_`, and both go into the daemon's command
// line. The daemon prints its address, so the first output shows that it started.
MessageBus::MessageBus()
    : daemon_({"dbus-daemon", "--nofork", "--print-address", "--address=" + address_,
               "--config-file=" + writeFile(folder_ / "bus.conf", kConfiguration).string()}) {
    if (!waitUntil([this] { return !daemon_.output().empty(); })) {
        throw std::runtime_error("The message bus did not start: " + daemon_.errors());
    }
}

MessageBus::~MessageBus() {
    for (const char* role : {"client", "service"}) QDBusConnection::disconnectFromBus(connection(role).name());
}

// Qt hands back the open connection when the name is known. With the address in the name, two
// buses never share one.
QDBusConnection MessageBus::connection(const QString& role) const {
    const QString address = QString::fromStdString(address_);
    return QDBusConnection::connectToBus(address, role + address);
}

QDBusConnection MessageBus::client() const {
    return connection("client");
}

void MessageBus::serve(const QString& serviceName, const QString& path, Responder responder) {
    QDBusConnection service = connection("service");
    // The object is registered before the name, so a client that sees the service can already call
    // it. Without a responder only the name is taken, which is enough for signals.
    if (responder) service.registerVirtualObject(path, new ServedObject(std::move(responder), &servedObjects_));
    service.registerService(serviceName);
}

void MessageBus::sendSignal(const QString& path, const QString& interface, const QString& name,
                            const QVariantList& arguments) const {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    connection("service").send(signal);
}

}  // namespace quellio
