/*
 * Draws the picture for a drag by rendering the pressed clip's card once and stamping that image
 * several times, shifted diagonally, into a transparent pixmap. Media is looked up first, since
 * its transparency also affects how the card is rendered. Sizes and offsets are in logical units,
 * and the scale enters only through the pixel sizes.
 */
#include "TovrelUI/Panel/ClipDragImage.h"

#include <algorithm>

#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Cards/ClipThumbnails.h"

namespace quellio {
namespace {

constexpr QSizeF kCardSize = CardMetrics::of(true).size;
constexpr std::size_t kTallestPile = 4;
constexpr qreal kPileStep = 8;
constexpr int kMaxPixel = ClipThumbnailService::kCardMaxPixel;

struct Media {
    QImage image{};
    bool hasTransparency = false;
};

/// A drag cannot wait for a picture, so a stored one is decoded here and now.
Media mediaOf(const ClipItem& clip, TovrelStore& store) {
    const std::optional<ThumbnailSource> source = ThumbnailSource::of(clip);
    if (!source) return {};
    // A file's preview comes only from the cache, with the file type icon as fallback, and its
    // transparency flag stays false.
    if (source->kind == ThumbnailSource::Kind::file) {
        const QImage preview = ClipThumbnails::cached(*source, store, kMaxPixel);
        return {.image = preview.isNull() ? ClipThumbnails::fileTypeIcon(source->location) : preview};
    }
    ClipThumbnailService& thumbnails = ClipThumbnailService::shared();
    // Braced initializers run left to right, so the image is loaded before the cache is asked
    // about its transparency.
    return {.image = thumbnails.loadStoredImageNow(source->location, store, kMaxPixel),
            .hasTransparency = thumbnails.cachedStoredImageHasTransparency(source->location, store, kMaxPixel)};
}

QImage renderCard(const ClipRef& clip, AppModel& model, qreal scale) {
    const bool hasText = clip->kind == ClipKind::text || clip->kind == ClipKind::richText;
    const ClipCardConfiguration config{
        .item = clip,
        .pinboard = clip->pinboardID ? model.pinboardByID(*clip->pinboardID) : std::nullopt,
        .isCompact = true,
        .isDark = SystemAppearance::current().isDark,
        .textPresentation = hasText ? std::optional(model.cardTextPresentation(*clip)) : std::nullopt,
        .referenceDate = Date::now()};
    const Media media = mediaOf(*clip, model.store());
    return ClipCardRenderer::renderDragPreview(config, kCardSize, scale, media.image,
                                               config.isDark && media.hasTransparency);
}

}  // namespace

ClipDragImage ClipDragImage::of(const ClipRef& pressedClip, std::size_t clipCount, AppModel& model, qreal scale) {
    const QImage card = renderCard(pressedClip, model, scale);
    // Needs a count of at least 1, as the subtraction is unsigned. Three clips give 8 * (3 - 1) =
    // 16; four or more give 24.
    const qreal pileDepth = kPileStep * static_cast<qreal>(std::min(clipCount, kTallestPile) - 1);

    QPixmap pile(((kCardSize + QSizeF(pileDepth, pileDepth)) * scale).toSize());
    pile.setDevicePixelRatio(scale);
    pile.fill(Qt::transparent);
    QPainter painter(&pile);
    // Draws from the back forwards, at 16, 8 and 0 for three clips, so the top card lands last at
    // the origin, where the hot spot expects it.
    for (qreal offset = pileDepth; offset >= 0; offset -= kPileStep) {
        painter.drawImage(QRectF({offset, offset}, kCardSize), card);
    }
    painter.end();
    return {.pixmap = pile, .hotSpot = QRectF({}, kCardSize).center().toPoint()};
}

}  // namespace quellio
