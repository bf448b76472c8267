#pragma once

#include <QRect>
#include <QRegion>

class QPainter;
class QStyleOptionMenuItem;

/// How the application style measures and paints a `QMenu`.
namespace quellio::MenuLook {

inline constexpr int kMargin = 5;
inline constexpr qreal kCornerRadius = 8;

QRegion shape(const QRect& rect);
void paintPanel(QPainter& painter, const QRect& rect, qreal cornerRadius);

/// `textSize` is that of the title; the menu adds the widest shortcut itself.
QSize entrySize(const QStyleOptionMenuItem& entry, QSize textSize);
void paintEntry(QPainter& painter, const QStyleOptionMenuItem& entry);

}  // namespace quellio::MenuLook
