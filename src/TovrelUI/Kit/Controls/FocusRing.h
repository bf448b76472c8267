#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace quellio {

/// Whether the widget has the focus and the person is moving it with the keyboard.
bool showsFocusRing(const QWidget& widget);

/// Paints the ring inside the edge of the rounded rectangle, when `showsFocusRing`. It shows on an accent fill too.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, qreal cornerRadius);

}  // namespace quellio
