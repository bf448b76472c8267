#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

/// A backdrop keeps its two ends and a run of its middle, or where it cannot, a bitmap as large as its window; each
/// window keeps its size for long.
constexpr BitmapCache::Limits kCacheLimits{.count = 12, .bytes = 48 << 20};
/// In device pixels: the run of the middle that is kept, and laid side by side across the rest.
constexpr int kMiddleRun = 128;

QBrush surfaceBrush(const QRectF& rect, const SystemAppearance& appearance) {
    const bool isDark = appearance.isDark;
    if (AccessibilityDisplayOptions::of(appearance).prefersOpaqueSurfaces()) {
        return isDark ? SystemColors::windowBackground(appearance) : SystemColors::controlBackground(appearance);
    }
    // Opaque with a compositor too. No compositor here blurs what lies behind a window unless the window asks it to,
    // which ours do not, and unblurred, even a twentieth of it lets the text of the window behind be read.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(isDark ? 0x1C202C : 0xF8FAFE));
    gradient.setColorAt(1, QColor(isDark ? 0x141822 : 0xEEF2F8));
    return gradient;
}

}  // namespace

void StavelSurfaceBackdrop::paint(QPainter& painter, const QRectF& rect, const SystemAppearance& appearance) const {
    const qreal scale = deviceScale(painter);
    if (!isOnWholeDevicePixels(painter, rect.topLeft())) return paintShape(painter, rect, appearance);
    const QSize pixels = (rect.size() * scale).toSize();
    if (pixels.isEmpty()) return;
    // The rounded shape costs more to fill than a bitmap of it, in every frame of a window as large as the screen is
    // wide. Its gradient runs down, so every column of device pixels is the same but where a corner reaches: only the
    // two ends and a run of the middle are kept, and the run is laid side by side between them. Only at a scale that
    // is a power of two do the pieces land on the device pixels exactly as a whole bitmap does.
    const int width = pixels.width();
    const int height = pixels.height();
    // How many columns, and rows, a corner reaches into, with one to spare.
    const int corner = static_cast<int>(std::ceil(cornerReach(rect, cornerRadius) * scale)) + 1;
    const int right = static_cast<int>(std::floor(rect.width() * scale)) - corner;
    int exponent = 0;
    const bool isSplit = std::frexp(scale, &exponent) == 0.5 && right > corner;

    static BitmapCache cache(kCacheLimits);
    const auto kept = [&](int first, int columns) {
        const std::string key =
            bitmapKey(rect.width(), rect.height(), cornerRadius, scale, isComposited, appearance.isDark,
                      AccessibilityDisplayOptions::of(appearance).prefersOpaqueSurfaces(), first, columns);
        return cache.findOrMake(key, [&] { return paintColumns(rect, first, {columns, height}, scale, appearance); });
    };
    if (!isSplit) return painter.drawImage(rect.topLeft(), kept(0, width));

    // In device pixels from the top left.
    const auto area = [&](int left, int top, int columns, int rows) {
        return QRectF(rect.topLeft() + QPointF(left, top) / scale, QSizeF(columns, rows) / scale);
    };
    // A texture's transform counts in its own pixels, which Qt then scales down by its pixel ratio.
    QBrush run(kept(corner, std::min(kMiddleRun, right - corner)));
    run.setTransform(QTransform::fromTranslate(0, rect.top() * scale));
    const bool isSmoothed = painter.testRenderHint(QPainter::Antialiasing);
    const auto layRun = [&](int left, int top, int columns, int rows) {
        // Under a clip of more than one rectangle, as while a search is typed, Qt would smooth the edges of whole
        // pixels and leave some of them a shade short.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(area(left, top, columns, rows), run);
        painter.setRenderHint(QPainter::Antialiasing, isSmoothed);
    };
    // Without a compositor there are no corners.
    if (!isComposited) return layRun(0, 0, width, height);

    const QImage leftEnd = kept(0, corner);
    const QImage rightEnd = kept(right, width - right);
    const auto drawEnds = [&](int top, int rows) {
        painter.drawImage(area(0, top, corner, rows), leftEnd, QRectF(0, top, corner, rows));
        painter.drawImage(area(right, top, rightEnd.width(), rows), rightEnd, QRectF(0, top, rightEnd.width(), rows));
    };
    // Between the corners the sides are straight, and where the right one ends on whole pixels, the ends there are
    // the run too. Under such a clip Qt hands each piece of many rows to other threads and waits for them, so those
    // rows are laid in one piece.
    if (rect.width() * scale != width || height <= 2 * corner) {
        drawEnds(0, height);
        return layRun(corner, 0, right - corner, height);
    }
    layRun(0, corner, width, height - 2 * corner);
    for (const int top : {0, height - corner}) {
        drawEnds(top, corner);
        layRun(corner, top, right - corner, corner);
    }
}

QImage StavelSurfaceBackdrop::paintColumns(const QRectF& rect, int first, QSize size, qreal scale,
                                           const SystemAppearance& appearance) const {
    // Without a compositor every pixel is opaque, and a bitmap without alpha is copied rather than blended.
    QImage bitmap(size, isComposited ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (isComposited) bitmap.fill(Qt::transparent);
    bitmap.setDevicePixelRatio(scale);
    QPainter bitmapPainter(&bitmap);
    bitmapPainter.translate(-rect.topLeft() - QPointF(first / scale, 0));
    paintShape(bitmapPainter, rect, appearance);
    return bitmap;
}

void StavelSurfaceBackdrop::paintShape(QPainter& painter, const QRectF& rect,
                                       const SystemAppearance& appearance) const {
    const QBrush brush = surfaceBrush(rect, appearance);
    if (isComposited) {
        fillRounded(painter, rect, cornerRadius, brush);
    } else {
        painter.fillRect(rect, brush);
    }
}

void StavelSurfaceBackdrop::paint(QPainter& painter, const QPainterPath& shape,
                                  const SystemAppearance& appearance) const {
    const QBrush brush = surfaceBrush(shape.boundingRect(), appearance);
    if (isComposited) {
        painter.fillPath(shape, brush);
    } else {
        painter.fillRect(shape.boundingRect(), brush);
    }
}

}  // namespace quellio
