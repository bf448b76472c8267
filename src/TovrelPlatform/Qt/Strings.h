#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace quellio {

/// UTF-8 to Qt's text. Embedded NULs and a leading U+FEFF survive.
QString toQt(std::string_view text);
std::string fromQt(const QString& text);

inline QByteArray toByteArray(std::string_view bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

}  // namespace quellio
