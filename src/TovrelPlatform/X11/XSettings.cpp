#include "TovrelPlatform/X11/XSettings.h"

#include <QDataStream>
#include <QIODevice>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio {
namespace {

constexpr char kSettingsProperty[] = "_XSETTINGS_SETTINGS";

enum class SettingType : quint8 { integer, string, color };

template <typename Number>
Number take(QDataStream& stream) {
    Number number{};
    stream >> number;
    return number;
}

std::string takePaddedText(QDataStream& stream, qint64 length) {
    constexpr qint64 kAlignment = 4;
    const QByteArray text = stream.device()->read(std::min(length, stream.device()->bytesAvailable()));
    if (text.size() != length) stream.setStatus(QDataStream::ReadPastEnd);
    stream.device()->skip((kAlignment - length % kAlignment) % kAlignment);
    return text.toStdString();
}

}  // namespace

XSettings::XSettings(std::function<void()> onChanged)
    : manager_("_XSETTINGS_S", [this, onChanged] {
          read();
          onChanged();
      }) {
    events_ = mainXConnection::observe([this, onChanged](const xcb_generic_event_t& event) {
        if (eventType(event) != XCB_PROPERTY_NOTIFY) return;
        if (reinterpret_cast<const xcb_property_notify_event_t&>(event).window != manager_.owner()) return;
        read();
        onChanged();
    });
    read();
}

void XSettings::read() {
    values_.clear();
    if (manager_.owner() == XCB_NONE) return;
    XConnection& x = *mainXConnection::get();
    x.selectEvents(manager_.owner(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    values_ = parse(x.textProperty(manager_.owner(), kSettingsProperty));
}

XSettings::Values XSettings::parse(std::string_view bytes) {
    QDataStream stream(toByteArray(bytes));
    const bool isBigEndian = bytes.starts_with(static_cast<char>(XCB_IMAGE_ORDER_MSB_FIRST));
    stream.setByteOrder(isBigEndian ? QDataStream::BigEndian : QDataStream::LittleEndian);
    take<quint64>(stream);  // the byte order and the serial number

    Values values;
    for (auto remaining = take<quint32>(stream); remaining > 0 && stream.status() == QDataStream::Ok; --remaining) {
        const auto type = take<SettingType>(stream);
        take<quint8>(stream);  // padding
        const std::string name = takePaddedText(stream, take<quint16>(stream));
        take<quint32>(stream);  // when it last changed
        switch (type) {
            case SettingType::integer: values[name] = take<qint32>(stream); break;
            case SettingType::string: values[name] = takePaddedText(stream, take<quint32>(stream)); break;
            case SettingType::color: take<quint64>(stream); break;
            default: return values;
        }
        if (stream.status() != QDataStream::Ok) values.erase(name);
    }
    return values;
}

}  // namespace quellio
