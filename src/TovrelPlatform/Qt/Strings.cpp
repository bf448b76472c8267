#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {

QString toQt(std::string_view text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Qt takes it for a byte-order mark and drops it, which would shift every offset into the text.
    if (text.starts_with("\xEF\xBB\xBF")) result.prepend(QChar::ByteOrderMark);
    return result;
}

std::string fromQt(const QString& text) {
    return text.toStdString();
}

}  // namespace quellio
