#pragma once

#include <functional>
#include <string>

#include <QDBusConnection>
#include <QDBusMessage>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"

namespace quellio {

/// A private D-Bus daemon, on which a test plays one of the desktop's services.
class MessageBus {
public:
    /// Answers a method call with the arguments of its reply.
    using Responder = std::function<QVariantList(const QDBusMessage& call)>;

    MessageBus();
    ~MessageBus();

    const std::string& address() const { return address_; }
    /// A connection for the code under test.
    QDBusConnection client() const;

    void serve(const QString& serviceName, const QString& path, Responder responder = {});
    void sendSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments) const;

private:
    QDBusConnection connection(const QString& role) const;

    TemporaryFolder folder_;
    std::string address_ = "unix:path=" + (folder_ / "bus").string();
    ChildProcess daemon_;
    QObject servedObjects_;
};

}  // namespace quellio
