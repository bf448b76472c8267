#pragma once

#include <functional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace quellio {

/// A method or a signal of a D-Bus service.
struct DBusMember {
    const char* service;
    const char* path;
    const char* interface;
    const char* name;

    QDBusMessage call(const QVariantList& arguments) const;
};

/// While it lives, hands one D-Bus signal to a function. It stays silent when there is no bus.
class DBusSignal : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantList& arguments)>;

    DBusSignal(QDBusConnection bus, const DBusMember& signal, Handler onSignal);

private:
    Q_SLOT void receive(const QDBusMessage& message);

    Handler onSignal_;
};

}  // namespace quellio
