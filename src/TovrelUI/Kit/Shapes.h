#pragma once

#include <cmath>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quellio {

/// As a corner radius: as round as the rectangle allows, which makes a capsule or a circle.
inline constexpr qreal kCapsule = 1e6;

/// A rectangle whose corners ease into its sides. The radius is capped at half the shorter side.
QPainterPath roundedPath(const QRectF& rect, qreal radius);
/// How far from each corner of that shape, along its sides, the curve begins; between, the sides are straight.
qreal cornerReach(const QRectF& rect, qreal radius);

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush);

/// Draws a border that lies inside the edge of the rounded rectangle.
void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width);

/// Fills a rectangle that may be thinner than a pixel. Its top lies on a pixel boundary, so that it stays one line.
void fillHairline(QPainter& painter, const QRectF& rect, const QColor& color);

/// Stretches `image` over `rect` with smooth edges and corners. The resampled picture is cached.
void drawRoundedImage(QPainter& painter, const QRectF& rect, qreal radius, const QImage& image);

/// Draws a bitmap made for the painter's scale with its corner on a pixel boundary, so that it is not resampled.
void drawBitmap(QPainter& painter, QPointF topLeft, const QImage& bitmap);
/// Draws a bitmap at a point where `isOnWholeDevicePixels`, blending its pixels onto the device one to one.
void drawUnscaledBitmap(QPainter& painter, QPointF topLeft, const QImage& bitmap);

/// Rectangles of the bitmap's own pixels that hold all of those that are not transparent, in few pieces: blending the
/// others changes nothing.
std::vector<QRect> visibleParts(const QImage& bitmap);

/// A transparent bitmap of `size` logical pixels, of at least one device pixel, to be painted in logical pixels.
QImage makeBitmap(QSizeF size, qreal scale);

/// Device pixels per logical pixel of what the painter draws on.
qreal deviceScale(const QPainter& painter);
/// Whether a bitmap drawn at a point lands on the device pixels one to one.
bool isOnWholeDevicePixels(const QPainter& painter, QPointF point = {});

/// The nearest point that lies on a boundary between device pixels.
QPointF snappedToPixels(const QPainter& painter, QPointF point);

inline QRectF inset(const QRectF& rect, qreal horizontal, qreal vertical) {
    return rect.adjusted(horizontal, vertical, -horizontal, -vertical);
}

/// The top of something `height` high in the middle of `bounds`, rounded up the screen to a whole pixel.
inline qreal centeredTop(const QRectF& bounds, qreal height) {
    return bounds.top() + std::floor((bounds.height() - height) / 2);
}

/// Where a rectangle laid out from left to right lies in a view of the given width and direction.
inline QRectF mirrored(const QRectF& rect, qreal width, bool isRTL) {
    return isRTL ? QRectF({width - rect.right(), rect.top()}, rect.size()) : rect;
}

/// The largest rectangle of the proportions of `size` in the middle of `bounds`, on half pixels and at least 1 by 1.
QRectF aspectFitRect(QSizeF size, const QRectF& bounds);

}  // namespace quellio
