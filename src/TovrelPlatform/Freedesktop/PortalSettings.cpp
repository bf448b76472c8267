/*
 * Keeps a map of portal settings, filled by `ReadAll` and then kept current by the
 * `SettingChanged` signal. The constructor subscribes before it asks, so a change made in between
 * is not lost, and it waits briefly so that a quick answer is in the map when it returns. If none
 * comes in time, it asks again without blocking. `onChanged` runs after that late answer and after
 * changes, but not for the first answer.
 */
#include "TovrelPlatform/Freedesktop/PortalSettings.h"

#include <QColor>
#include <QDBusArgument>
#include <QDBusPendingCallWatcher>

namespace quellio {
namespace {

constexpr DBusMember portalMember(const char* name) {
    return {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
            name};
}

/// Long enough for a running portal to answer before the first window is drawn.
constexpr int kFirstAnswerTimeoutMs = 200;

/// The portal gives a colour as three fractions, and "no colour" as fractions out of range.
QVariant plainValue(const QVariant& value) {
    // Simple types arrive as ordinary variants; a structure stays packed in a `QDBusArgument`.
    if (!value.canConvert<QDBusArgument>()) return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != "(ddd)") return {};
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto isFraction = [](double part) { return part >= 0 && part <= 1; };
    if (!isFraction(red) || !isFraction(green) || !isFraction(blue)) return {};
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

}  // namespace

PortalSettings::PortalSettings(const QDBusConnection& bus, const QStringList& groups, std::function<void()> onChanged)
    : groups_(groups),
      onChanged_(std::move(onChanged)),
      changes_(bus, portalMember("SettingChanged"), [this](const QVariantList& arguments) { takeChange(arguments); }) {
    const QDBusMessage reply = bus.call(portalMember("ReadAll").call({groups}), QDBus::Block, kFirstAnswerTimeoutMs);
    takeAll(reply);
    // Only silence is worth a second request: success, or an error such as an unknown service,
    // ends here.
    if (QDBusError(reply).type() != QDBusError::NoReply) return;

    // At login the portal may still be starting.
    auto* lateAnswer = new QDBusPendingCallWatcher(bus.asyncCall(portalMember("ReadAll").call({groups})), &changes_);
    // The watcher belongs to `changes_`, the last member and so the first destroyed; this function
    // therefore cannot run once the map or `onChanged_` is gone.
    QObject::connect(lateAnswer, &QDBusPendingCallWatcher::finished, [this, lateAnswer] {
        takeAll(lateAnswer->reply());
        onChanged_();
    });
}

QVariant PortalSettings::value(const QString& group, const QString& key) const {
    const auto found = values_.find({group, key});
    return found == values_.end() ? QVariant() : found->second;
}

void PortalSettings::takeAll(const QDBusMessage& reply) {
    // The cast below relies on this shape. An error reply leaves the stored values as they were.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != "a{sa{sv}}") return;
    const auto groups = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().first());
    for (const auto& [group, settings] : groups.asKeyValueRange()) {
        for (const auto& [key, value] : settings.asKeyValueRange()) values_[{group, key}] = plainValue(value);
    }
}

void PortalSettings::takeChange(const QVariantList& arguments) {
    const QString group = arguments.value(0).toString();
    // The subscription names no group, so changes in other groups arrive here too.
    if (!groups_.contains(group)) return;
    // The arguments are group, key and value, the last wrapped in a D-Bus variant of its own.
    values_[{group, arguments.value(1).toString()}] = plainValue(arguments.value(2).value<QDBusVariant>().variant());
    onChanged_();
}

}  // namespace quellio
