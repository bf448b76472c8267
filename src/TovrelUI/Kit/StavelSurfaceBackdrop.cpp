#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

// Nothing blurs what lies behind the window, so only a hint of it may show if text is to stay readable.
constexpr qreal kTopOpacity = 0.96;
constexpr qreal kBottomOpacity = 0.98;
/// A backdrop is as large as its window, and each window keeps its size for long.
constexpr BitmapCache::Limits kCacheLimits{.count = 4, .bytes = 48 << 20};

QBrush surfaceBrush(const QRectF& rect, const SystemAppearance& appearance, bool isTranslucent) {
    const bool isDark = appearance.isDark;
    if (AccessibilityDisplayOptions::of(appearance).prefersOpaqueSurfaces()) {
        return isDark ? SystemColors::windowBackground(appearance) : SystemColors::controlBackground(appearance);
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, withAlpha(QColor(isDark ? 0x1C202C : 0xF8FAFE), isTranslucent ? kTopOpacity : 1));
    gradient.setColorAt(1, withAlpha(QColor(isDark ? 0x141822 : 0xEEF2F8), isTranslucent ? kBottomOpacity : 1));
    return gradient;
}

}  // namespace

void StavelSurfaceBackdrop::paint(QPainter& painter, const QRectF& rect, const SystemAppearance& appearance) const {
    const qreal scale = deviceScale(painter);
    if (!isOnWholeDevicePixels(painter, rect.topLeft())) return paintShape(painter, rect, appearance);
    // The gradient costs more to paint than a bitmap of it, in every frame of a window as large as the screen is wide.
    static BitmapCache cache(kCacheLimits);
    const std::string key = bitmapKey(rect.width(), rect.height(), cornerRadius, scale, isComposited, appearance.isDark,
                                      AccessibilityDisplayOptions::of(appearance).prefersOpaqueSurfaces());
    painter.drawImage(rect.topLeft(), cache.findOrMake(key, [&] {
        // Without a compositor every pixel is opaque, and a bitmap without alpha is copied rather than blended.
        QImage bitmap = isComposited ? makeBitmap(rect.size(), scale)
                                     : QImage((rect.size() * scale).toSize(), QImage::Format_RGB32);
        bitmap.setDevicePixelRatio(scale);
        QPainter bitmapPainter(&bitmap);
        bitmapPainter.translate(-rect.topLeft());
        paintShape(bitmapPainter, rect, appearance);
        return bitmap;
    }));
}

void StavelSurfaceBackdrop::paintShape(QPainter& painter, const QRectF& rect,
                                       const SystemAppearance& appearance) const {
    const QBrush brush = surfaceBrush(rect, appearance, isComposited);
    if (isComposited) {
        fillRounded(painter, rect, cornerRadius, brush);
    } else {
        painter.fillRect(rect, brush);
    }
}

void StavelSurfaceBackdrop::paint(QPainter& painter, const QPainterPath& shape,
                                  const SystemAppearance& appearance) const {
    const QBrush brush = surfaceBrush(shape.boundingRect(), appearance, isComposited);
    if (isComposited) {
        painter.fillPath(shape, brush);
    } else {
        painter.fillRect(shape.boundingRect(), brush);
    }
}

}  // namespace quellio
