#pragma once

#include <functional>
#include <map>

#include <QVariant>

#include "TovrelPlatform/Freedesktop/DBusSignal.h"

namespace quellio {

/// Some groups of the desktop portal's settings, followed live. Main thread only.
class PortalSettings {
public:
    PortalSettings(const QDBusConnection& bus, const QStringList& groups, std::function<void()> onChanged);

    /// Invalid when there is no portal or it lacks the setting. A colour comes as a `QColor`.
    QVariant value(const QString& group, const QString& key) const;

private:
    void takeAll(const QDBusMessage& reply);
    void takeChange(const QVariantList& arguments);

    QStringList groups_;
    std::function<void()> onChanged_;
    std::map<std::pair<QString, QString>, QVariant> values_;
    DBusSignal changes_;
};

}  // namespace quellio
