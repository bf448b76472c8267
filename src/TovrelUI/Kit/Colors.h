#pragma once

#include <string_view>

#include <QColor>

namespace quellio {

/// The same colour at `alpha`, whatever its alpha was.
QColor withAlpha(QColor color, qreal alpha);
/// The same colour with its alpha multiplied by `opacity`.
QColor faded(const QColor& color, qreal opacity);

QColor black(qreal alpha = 1);
QColor white(qreal alpha = 1);
/// What lines and washes are made of: white in the dark appearance and black in the light one, each at its own alpha.
QColor ink(bool isDark, qreal darkAlpha, qreal lightAlpha);

/// The colour `fraction` of the way from one to the other. A transparent end lends no hue.
QColor blended(const QColor& from, const QColor& to, qreal fraction);

/// The colour of a code such as "#4F46E5"; indigo for a text that is no colour code.
QColor colorFromHex(std::string_view code);

}  // namespace quellio
