#include "TovrelUI/Kit/Shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QCache>
#include <QPaintEngine>
#include <QPainter>

#include "TovrelUI/Kit/BitmapCache.h"

namespace quellio {
namespace {

// A corner starts this many radii before the tip, and still passes through the middle of the circular arc.
constexpr qreal kCornerReach = 1.3;
constexpr qreal kArcDepthPerRadius = 0.29289;

struct Corner {
    qreal radius;
    /// How far from the tip the corner starts, along either side.
    qreal reach;
};

/// The radius is capped at half the shorter side.
Corner cornerOf(const QRectF& rect, qreal radius) {
    const qreal room = std::max(std::min(rect.width(), rect.height()) / 2, 0.0);
    radius = std::clamp(radius, 0.0, room);
    return {.radius = radius, .reach = std::min(radius * kCornerReach, room)};
}

constexpr BitmapCache::Limits kResampledLimits{.count = 96, .bytes = 24 << 20};

QImage resampleWithCorners(const QImage& image, QSizeF size, qreal radius, qreal scale) {
    QImage bitmap = makeBitmap(size, scale);
    // Unlike the painter's own scaling, this averages every source pixel.
    QImage resampled = image.scaled(bitmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resampled.setDevicePixelRatio(1);
    bitmap.setDevicePixelRatio(1);
    QPainter painter(&bitmap);
    fillRounded(painter, bitmap.rect(), radius * scale, resampled);
    painter.end();
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

/// Whether a painter's clip lies so deep inside the rounded shape of `rect` that the shape's outline touches none of
/// its pixels, as when a card is painted again only where its key cap changed; with a pixel to spare around both. Each
/// of the shape's corners runs outside the circle that joins its ends, so the clip is tested against those circles: all
/// four of its corners inside, and the shape convex.
std::optional<QRectF> clipWellInside(const QPainter& painter, const QRectF& rect, qreal radius) {
    if (!painter.hasClipping()) return std::nullopt;
    constexpr qreal kSpare = 1;
    const QRectF area = inset(painter.clipBoundingRect(), -kSpare, -kSpare);
    const qreal reach = cornerReach(rect, radius);
    const QRectF centres = inset(rect, reach, reach);
    const auto isInside = [&](QPointF point) {
        const QPointF nearest(std::clamp(point.x(), centres.left(), centres.right()),
                              std::clamp(point.y(), centres.top(), centres.bottom()));
        return QLineF(nearest, point).length() <= reach - kSpare;
    };
    const bool isWellInside = reach > kSpare && isInside(area.topLeft()) && isInside(area.topRight()) &&
                              isInside(area.bottomLeft()) && isInside(area.bottomRight());
    return isWellInside ? std::optional(area) : std::nullopt;
}

/// Whether the painter has no clip, or one rectangle of whole device pixels, which cuts a copied picture exactly as it
/// cuts a fill.
bool clipsWholeDevicePixels(const QPainter& painter) {
    if (!painter.hasClipping()) return true;
    const QRectF bounds = painter.clipBoundingRect();
    QPainterPath box;
    box.addRect(bounds);
    if (painter.clipPath() != box) return false;
    const QRectF device = painter.deviceTransform().mapRect(bounds);
    return device == QRectF(device.toRect());
}

constexpr BitmapCache::Limits kKeptShapeLimits{.count = 64, .bytes = 12 << 20};
/// In square points. A larger shape, such as the edge of a panel as wide as the screen, is painted once into a picture
/// of its owner's, and keeping it here too would only hold a second picture as large as the window.
constexpr qreal kLargestKeptShapeArea = 640 * 640;

/// The ring of `width` inside the edge of the rounded shape of `rect`.
QPainterPath ringPath(const QRectF& rect, qreal radius, qreal width) {
    QPainterPath ring = roundedPath(rect, radius);
    ring.addPath(roundedPath(inset(rect, width, width), radius - width));
    return ring;
}

/// The rounded shape of `size` from the origin, or the ring of that width inside its edge.
QPainterPath roundedShape(QSizeF size, qreal radius, qreal ringWidth) {
    const QRectF rect({0, 0}, size);
    return ringWidth > 0 ? ringPath(rect, radius, ringWidth) : roundedPath(rect, radius);
}

/// A kept shape in the pieces that hold all of its visible pixels, each a bitmap of its own, since Qt blends a whole
/// bitmap far faster than part of one: a ring leaves all but its edges clear.
struct KeptShape {
    struct Piece {
        QPoint place;  ///< in device pixels, from the shape's top left corner
        QImage bitmap;
    };
    std::vector<Piece> pieces;
    qsizetype bytes = 0;
};

/// Cards paint the same few rounded shapes again and again, and filling an outline costs far more than copying a
/// picture of it. A shape of one colour painted plainly onto whole device pixels comes from a kept picture: its pixels
/// are the colour at the shape's coverage, which the copy blends as the fill itself would.
bool paintKeptShape(QPainter& painter, const QRectF& rect, qreal radius, qreal ringWidth, const QColor& color) {
    const qreal scale = deviceScale(painter);
    const QTransform& toDevice = painter.deviceTransform();
    const bool isPremultipliedImage =
        painter.device()->devType() == QInternal::Image &&
        static_cast<const QImage*>(painter.device())->format() == QImage::Format_ARGB32_Premultiplied;
    const bool isPlain = isPremultipliedImage && rect.width() * rect.height() <= kLargestKeptShapeArea &&
                         clipsWholeDevicePixels(painter) && painter.opacity() == 1 &&
                         painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                         toDevice.type() <= QTransform::TxScale && toDevice.m11() == scale && toDevice.m22() == scale &&
                         isOnWholeDevicePixels(painter, rect.topLeft());
    if (!isPlain) return false;
    // Charging every shape at least its share of the bytes bounds their number too.
    static QCache<std::string, KeptShape> cache(kKeptShapeLimits.bytes);
    const std::string key = bitmapKey(rect.width(), rect.height(), radius, ringWidth, scale, color.rgba64());
    const KeptShape* shape = cache.object(key);
    if (!shape) {
        QImage bitmap = makeBitmap(
            QSizeF(std::ceil(rect.width() * scale) + 1, std::ceil(rect.height() * scale) + 1) / scale, scale);
        QPainter shapePainter(&bitmap);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.fillPath(roundedShape(rect.size(), radius, ringWidth), color);
        shapePainter.end();
        auto* made = new KeptShape;
        for (const QRect& part : visibleParts(bitmap)) {
            made->pieces.push_back({.place = part.topLeft(), .bitmap = bitmap.copy(part)});
            made->bytes += made->pieces.back().bitmap.sizeInBytes();
        }
        const qsizetype cost = std::max(made->bytes, qsizetype{kKeptShapeLimits.bytes / kKeptShapeLimits.count});
        if (!cache.insert(key, made, cost)) return false;
        shape = made;
    }
    for (const KeptShape::Piece& piece : shape->pieces) {
        drawUnscaledBitmap(painter, rect.topLeft() + QPointF(piece.place) / scale, piece.bitmap);
    }
    return true;
}

}  // namespace

qreal cornerReach(const QRectF& rect, qreal radius) {
    return cornerOf(rect, radius).reach;
}

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
    const Corner corner = cornerOf(rect, radius);
    const qreal reach = corner.reach;
    const qreal control = (8 * kArcDepthPerRadius * corner.radius - reach) / 3;

    QPainterPath path({rect.left() + reach, rect.top()});
    const auto addCorner = [&](QPointF tip, QPointF back, QPointF onward) {
        path.lineTo(tip + back * reach);
        path.cubicTo(tip + back * control, tip + onward * control, tip + onward * reach);
    };
    addCorner(rect.topRight(), {-1, 0}, {0, 1});
    addCorner(rect.bottomRight(), {0, -1}, {-1, 0});
    addCorner(rect.bottomLeft(), {1, 0}, {0, -1});
    addCorner(rect.topLeft(), {0, 1}, {1, 0});
    path.closeSubpath();
    return path;
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Inside the shape every pixel is covered whole, as by a rectangle over all of the clip.
    if (const std::optional<QRectF> area = clipWellInside(painter, rect, radius)) return painter.fillRect(*area, brush);
    if (brush.style() == Qt::SolidPattern && paintKeptShape(painter, rect, radius, 0, brush.color())) return;
    painter.fillPath(roundedPath(rect, radius), brush);
}

void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width) {
    if (clipWellInside(painter, inset(rect, width, width), radius - width)) return;  // all of it inside the ring
    painter.setRenderHint(QPainter::Antialiasing);
    if (paintKeptShape(painter, rect, radius, width, color)) return;
    // A filled ring, since Qt draws pens of up to one pixel with a coarser rasteriser.
    painter.fillPath(ringPath(rect, radius, width), color);
}

void fillHairline(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    path.addRect({snappedToPixels(painter, rect.topLeft()), rect.size()});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
}

void drawRoundedImage(QPainter& painter, const QRectF& rect, qreal radius, const QImage& image) {
    if (image.isNull() || rect.isEmpty()) return;
    static BitmapCache cache(kResampledLimits);
    const qreal scale = deviceScale(painter);
    const std::string key = bitmapKey(image.cacheKey(), rect.width(), rect.height(), radius, scale);
    drawBitmap(painter, rect.topLeft(),
               cache.findOrMake(key, [&] { return resampleWithCorners(image, rect.size(), radius, scale); }));
}

void drawBitmap(QPainter& painter, QPointF topLeft, const QImage& bitmap) {
    const QPointF place = snappedToPixels(painter, topLeft);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);  // for a view that is scaled while it is pressed
    if (isOnWholeDevicePixels(painter, place)) {
        drawUnscaledBitmap(painter, place, bitmap);
    } else {
        painter.drawImage(place, bitmap);
    }
}

void drawUnscaledBitmap(QPainter& painter, QPointF topLeft, const QImage& bitmap) {
    // Smoothing changes no pixel of a bitmap that lands one to one, but it takes Qt's raster engine off its direct
    // blend and onto one that hands each bitmap taller than 95 pixels to its thread pool in bands, and waits for them:
    // for a card that costs more than the blend itself, and all the more on a busy machine.
    const bool smooths = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(topLeft, bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooths);
}

std::vector<QRect> visibleParts(const QImage& bitmap) {
    // Blocks of 8 × 8 pixels: whole runs of them across a row, grown downwards over the rows whose runs are the same.
    constexpr int kBlock = 8;
    const int width = bitmap.width();
    const int columns = (width + kBlock - 1) / kBlock;
    std::vector<QRect> parts;
    std::vector<QRect> growing;
    std::vector<QRect> runs;
    std::vector<char> isVisible(static_cast<std::size_t>(columns));
    for (int top = 0; top < bitmap.height(); top += kBlock) {
        const int height = std::min(kBlock, bitmap.height() - top);
        std::ranges::fill(isVisible, 0);
        for (int y = top; y < top + height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (line[x] != 0) isVisible[static_cast<std::size_t>(x / kBlock)] = 1;
            }
        }
        runs.clear();
        for (int column = 0; column < columns;) {
            if (!isVisible[static_cast<std::size_t>(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && isVisible[static_cast<std::size_t>(column)]) ++column;
            runs.emplace_back(first * kBlock, top, std::min(column * kBlock, width) - first * kBlock, height);
        }
        const auto sameColumns = [](const QRect& one, const QRect& other) {
            return one.left() == other.left() && one.width() == other.width();
        };
        if (std::ranges::equal(runs, growing, sameColumns)) {
            for (QRect& part : growing) part.setBottom(top + height - 1);
        } else {
            parts.insert(parts.end(), growing.begin(), growing.end());
            growing = runs;
        }
    }
    parts.insert(parts.end(), growing.begin(), growing.end());
    return parts;
}

QImage makeBitmap(QSizeF size, qreal scale) {
    QImage bitmap((size * scale).toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(scale);
    bitmap.fill(Qt::transparent);
    return bitmap;
}

bool isOnWholeDevicePixels(const QPainter& painter, QPointF point) {
    const QTransform& toDevice = painter.deviceTransform();
    const qreal scale = deviceScale(painter);
    const QPointF device = toDevice.map(point);
    const auto isWhole = [](qreal value) { return value == std::round(value); };
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == scale && toDevice.m22() == scale &&
           isWhole(device.x()) && isWhole(device.y()) && painter.opacity() == 1;
}

qreal deviceScale(const QPainter& painter) {
    // The engine's device, which differs from the painter's when a widget is rendered into an image.
    return painter.paintEngine()->paintDevice()->devicePixelRatio();
}

QPointF snappedToPixels(const QPainter& painter, QPointF point) {
    const QTransform& toDevice = painter.deviceTransform();
    return toDevice.inverted().map(QPointF(toDevice.map(point).toPoint()));
}

QRectF aspectFitRect(QSizeF size, const QRectF& bounds) {
    if (size.isEmpty() || bounds.isEmpty()) return bounds;
    const QSizeF exact = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    const QSizeF fitted(std::floor(exact.width() * 2) / 2, std::floor(exact.height() * 2) / 2);
    const QSizeF slack = bounds.size() - fitted;
    return {bounds.topLeft() + QPointF(std::floor(slack.width()), std::floor(slack.height())) / 2,
            fitted.expandedTo({1, 1})};
}

}  // namespace quellio
