#include "TovrelUI/Kit/Shadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QPainter>

#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

// Further out than this many standard deviations, a blur is too faint to see.
constexpr qreal kReachPerRadius = 2.5;
constexpr BitmapCache::Limits kCacheLimits{.count = 24, .bytes = 16 << 20};

qreal reachOf(qreal blurRadius) {
    return std::ceil(blurRadius * kReachPerRadius);
}

/// How much of a blurred corner covers a point, measured from the tip of the corner towards the inside of the shape.
qreal coverage(QPointF point, qreal cornerRadius, qreal blurRadius) {
    const qreal rounding = std::hypot(cornerRadius, blurRadius);  // blurring rounds a corner further
    const qreal dx = rounding - point.x();
    const qreal dy = rounding - point.y();
    const qreal distance = (dx > 0 && dy > 0 ? std::hypot(dx, dy) : std::max(dx, dy)) - rounding;
    return std::erfc(distance / (blurRadius * std::numbers::sqrt2)) / 2;
}

/// Only the top left corner is worked out; the rest of the bitmap repeats and mirrors it.
QImage renderShadow(const Shadow& shadow, QSizeF size, qreal cornerRadius, qreal scale) {
    QImage bitmap = makeBitmap(size, scale);
    const int width = bitmap.width();
    const int height = bitmap.height();
    const qreal reach = reachOf(shadow.radius);
    const int corner = static_cast<int>(std::ceil((2 * reach + cornerRadius) * scale));
    const QRgb rgb = shadow.color.rgb();
    const qreal alpha = shadow.color.alphaF() * 255;

    std::vector<QRgb> row(static_cast<size_t>(width));
    for (int y = 0; y < (height + 1) / 2; ++y) {
        QRgb pixel = 0;
        for (int x = 0; y < corner && x < (width + 1) / 2; ++x) {
            if (x < corner) {
                const QPointF point = QPointF(x + 0.5, y + 0.5) / scale - QPointF(reach, reach);
                const int covered = qRound(alpha * coverage(point, cornerRadius, shadow.radius));
                pixel = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), covered));
            }
            row.begin()[x] = row.rbegin()[x] = pixel;
        }
        std::ranges::copy(row, reinterpret_cast<QRgb*>(bitmap.scanLine(y)));
        std::ranges::copy(row, reinterpret_cast<QRgb*>(bitmap.scanLine(height - 1 - y)));
    }
    return bitmap;
}

}  // namespace

QRectF Shadow::bounds(const QRectF& rect) const {
    return inset(rect, -reachOf(radius), -reachOf(radius)).translated(0, offsetY);
}

void Shadow::paint(QPainter& painter, const QRectF& rect, qreal cornerRadius) const {
    if (color.alpha() == 0 || radius <= 0 || rect.isEmpty()) return;
    static BitmapCache cache(kCacheLimits);
    const QRectF area = bounds(rect);
    const qreal scale = deviceScale(painter);
    cornerRadius = std::min({cornerRadius, rect.width() / 2, rect.height() / 2});
    const std::string key = bitmapKey(area.width(), area.height(), cornerRadius, radius, scale, color.rgba());
    drawBitmap(painter, area.topLeft(),
               cache.findOrMake(key, [&] { return renderShadow(*this, area.size(), cornerRadius, scale); }));
}

}  // namespace quellio
