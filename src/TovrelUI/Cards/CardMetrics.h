#pragma once

#include <algorithm>

#include <QRectF>

#include "TovrelUI/Kit/Shapes.h"

namespace quellio {

/// The measures of a card and where its bands lie, in logical pixels from the card's top left corner.
struct CardMetrics {
    QSizeF size;
    qreal cornerRadius;
    qreal headerHeight;
    qreal footerHeight;
    QSizeF pictureInset;
    qreal pictureCornerRadius;
    qreal fileIconSide;

    /// Between the card's edge and the icons and texts of its header and file body.
    static constexpr qreal kEdgeMargin = 11;

    static constexpr CardMetrics of(bool isCompact) {
        return isCompact ? CardMetrics{{216, 134}, 13, 28, 0, {5, 4}, 8, 46}
                         : CardMetrics{{256, 224}, 16, 32, 28, {7, 6}, 9, 86};
    }

    constexpr CardMetrics resized(QSizeF newSize) const {
        CardMetrics metrics = *this;
        metrics.size = newSize;
        return metrics;
    }

    QRectF bounds() const { return {{0, 0}, size}; }
    QRectF header() const { return {0, 0, size.width(), headerHeight}; }
    QRectF body() const {
        return {0, headerHeight, size.width(), std::max(size.height() - headerHeight - footerHeight, 0.0)};
    }
    QRectF footer() const { return {0, body().bottom(), size.width(), footerHeight}; }
    /// The well of an image clip's picture, and a colour clip's swatch.
    QRectF picture() const { return inset(body(), pictureInset.width(), pictureInset.height()); }
    QRectF fileIcon(bool isRTL) const {
        const QRectF icon(kEdgeMargin, centeredTop(body(), fileIconSide), fileIconSide, fileIconSide);
        return mirrored(icon, size.width(), isRTL);
    }
};

}  // namespace quellio
