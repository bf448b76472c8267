/*
 * Paints what lies under a card's face. An image clip gets its picture on a rounded backing, a
 * file clip its preview or the icon of its type, and other kinds get nothing. Both branches of
 * `paint` fit the image, with its proportions kept, into a rectangle from `CardMetrics`.
 */
#include "TovrelUI/Cards/CardMedia.h"

#include <QPainter>

#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Cards/ClipThumbnails.h"
#include "TovrelUI/Kit/Colors.h"

namespace quellio::CardMedia {
namespace {

constexpr qreal kLeastPictureRadius = 2;
constexpr qreal kFilePreviewRadius = 3;

void paintPicture(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card, const QImage& image,
                  bool hasTransparency) {
    const QRectF well = card.picture();
    const CardOutline::Border border = CardOutline::pictureBorder(config);
    fillRounded(painter, well, card.pictureCornerRadius,
                imageBackingColor(config.isDark, config.isCompact, hasTransparency));
    // Without an image the well itself is outlined, in an edge colour of its own.
    if (image.isNull()) {
        const QColor edge = config.isHighContrast() ? ink(config.isDark, 0.26, 0.24) : ink(config.isDark, 0.08, 0.08);
        strokeRounded(painter, well, card.pictureCornerRadius, edge, border.width);
        return;
    }
    QRectF fit = aspectFitRect(image.size(), well);
    // Centring can put the corner between two device pixels, which would blur the image.
    fit.moveTopLeft(snappedToPixels(painter, fit.topLeft()));
    // A quarter of the shorter side, within limits: on a regular card a side of 20 gives 5, one of
    // 4 gives 2 instead of 1, and one of 100 gives 9 instead of 25.
    const qreal radius =
        std::clamp(std::floor(std::min(fit.width(), fit.height()) / 4), kLeastPictureRadius, card.pictureCornerRadius);
    drawRoundedImage(painter, fit, radius, image);
    strokeRounded(painter, fit, radius, border.color, border.width);
}

}  // namespace

QColor imageBackingColor(bool isDark, bool isCompact, bool hasTransparency) {
    if (isDark && hasTransparency) return QColor::fromRgbF(0.41F, 0.44F, 0.5F);
    if (isDark) return black(isCompact ? 0.16 : 0.22);
    return isCompact ? QColor(0xF8FAFC) : black(0.04);
}

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card, const QImage& image,
           bool hasTransparency) {
    if (config.item->kind == ClipKind::image) {
        paintPicture(painter, config, card, image, hasTransparency);
    } else if (config.item->kind == ClipKind::file) {
        const QImage icon =
            image.isNull() ? ClipThumbnails::fileTypeIcon(ThumbnailSource::of(*config.item)->location) : image;
        drawRoundedImage(painter, aspectFitRect(icon.size(), card.fileIcon(config.isRTL)), kFilePreviewRadius, icon);
    }
}

}  // namespace quellio::CardMedia
