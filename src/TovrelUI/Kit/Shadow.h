#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quellio {

/// The soft shadow of a rounded rectangle.
struct Shadow {
    QColor color = Qt::transparent;
    qreal radius = 0;   ///< the standard deviation of the blur
    qreal offsetY = 0;  ///< downwards

    /// All that `paint` touches for a shape at `rect`.
    QRectF bounds(const QRectF& rect) const;
    /// Paints the shadow, under the shape as well as around it. The bitmap is cached.
    void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius) const;
};

}  // namespace quellio
