/*
 * Paints a burst tile in layers: the surface, then the previews, then a cached bitmap of its texts
 * and lines, and the border last. The shadow and painting methods read the configuration without
 * checking it, so configure() has to come first, and again after prepareForReuse(). A change of
 * configuration, hover state or preview just asks for a repaint, and the next one takes everything
 * from the current state. Faces are cached for the tiles together, by a key made of what they
 * show.
 */
#include "TovrelUI/Cards/BurstTileNSView.h"

#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Cards/BurstTileFace.h"
#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr BitmapCache::Limits kCacheLimits{.count = 48, .bytes = 64 << 20};
constexpr qreal kSlotCornerRadius = 6;
constexpr qreal kSlotBorderWidth = 0.75;

CardMetrics metricsOf(const BurstTileConfiguration& config) {
    return CardMetrics::of(config.isCompact).resized(config.size());
}

}  // namespace

void BurstTileNSView::configure(BurstTileConfiguration config, TovrelStore& store) {
    config_ = std::move(config);
    const std::vector<ClipRef> previews = config_->burst.previewThumbItems();
    // There is one slot per rectangle, not per preview: none on an expanded tile, and two on a
    // compact one with four previews. That also keeps the index into `previews` in range. Slots
    // left from an earlier configuration are reused, and each calls back into this tile to repaint
    // it.
    thumbnails_.resize(config_->thumbnailRects().size(), ThumbnailSlot([this] { setNeedsDisplay(); }));
    for (std::size_t index = 0; index < thumbnails_.size(); ++index) {
        // The card size is the one whose thumbnails are kept on disk.
        thumbnails_[index].show(ThumbnailSource::of(*previews[index]), store, ClipThumbnailService::kCardMaxPixel);
    }
    setNeedsDisplay();
}

void BurstTileNSView::updateHovered(bool hovered) {
    // Hover changes before configure() are ignored, and an unchanged state costs no repaint.
    if (!config_ || config_->isHovered == hovered) return;
    config_->isHovered = hovered;
    setNeedsDisplay();
}

void BurstTileNSView::prepareForReuse() {
    StripCell::prepareForReuse();
    config_.reset();
    thumbnails_.clear();
}

QString BurstTileNSView::accessibilityLabel(const ClipBurst& burst, bool isExpanded) {
    const QString source = " from " + toQt(burst.groupLabel);
    // As on the tile's face, the handle names the total count and the summary the hidden count.
    if (isExpanded) return TovrelL10n::burstFold() + " " + TovrelL10n::burstShotCount(burst.totalCount()) + source;
    return TovrelL10n::burstMoreShots(burst.hiddenCount()) + source + ", " + TovrelL10n::burstExpand();
}

BitmapCache& BurstTileNSView::chromeCache() {
    // Created on first use and shared from then on, so tiles with equal faces at the same scale
    // use one bitmap.
    static BitmapCache faces(kCacheLimits);
    return faces;
}

Shadow BurstTileNSView::shadow() const {
    const bool isDark = config_->isDark;
    return config_->isHovered ? CardOutline::hoveredTileShadow(isDark) : CardOutline::restingShadow(isDark);
}

void BurstTileNSView::paintShadow(QPainter& painter) const {
    const CardMetrics tile = metricsOf(*config_);
    shadow().paint(painter, tile.bounds(), tile.cornerRadius);
}

QRectF BurstTileNSView::shadowBounds() const {
    // Must use the same shadow and tile bounds as paintShadow(), or the reported area would not
    // match what is painted.
    return shadow().bounds(metricsOf(*config_).bounds());
}

void BurstTileNSView::paintContent(QPainter& painter) {
    const BurstTileConfiguration& config = *config_;
    const CardMetrics tile = metricsOf(config);
    fillRounded(painter, tile.bounds(), tile.cornerRadius,
                TovrelTokens::Card::surfaceColor(config.isDark, config.isHovered, config.accessibilityOptions));
    paintThumbnails(painter);

    const qreal scale = deviceScale(painter);
    // The configuration's key leaves out the scale, so it is added here; at 2 it ends in
    // "|s2.000000". Without it, a face made for one screen density would be reused on another.
    const std::string key = config.chromeCacheKey() + "|s" + std::to_string(scale);
    drawBitmap(painter, {0, 0}, chromeCache().findOrMake(key, [&] { return BurstTileFace::render(config, scale); }));

    const CardOutline::Border border =
        CardOutline::unselectedBorder(config.isDark, config.isHovered, config.accessibilityOptions.increaseContrast);
    strokeRounded(painter, tile.bounds(), tile.cornerRadius, border.color, border.width);
}

void BurstTileNSView::paintThumbnails(QPainter& painter) const {
    // The same call sized `thumbnails_` in configure(). Hovering does not affect the rectangles,
    // so the two counts still agree here.
    const std::vector<QRectF> slots = config_->thumbnailRects();
    for (std::size_t index = 0; index < slots.size(); ++index) {
        const QImage image = thumbnails_[index].image();
        const QRectF fit = aspectFitRect(image.size(), slots[index]);
        // A picture that reaches the slot's corners takes their shape.
        const QSizeF slack = slots[index].size() - fit.size();
        // Half the larger slack comes off the radius: no slack keeps 6, a slack of 4 gives 4, and
        // from 12 on the picture's corners are square.
        const qreal radius = std::max(kSlotCornerRadius - std::max(slack.width(), slack.height()) / 2, 0.0);
        // Painted first, so it shows wherever the picture leaves the slot uncovered.
        fillRounded(painter, slots[index], kSlotCornerRadius, ink(config_->isDark, 0.06, 0.05));
        drawRoundedImage(painter, fit, radius, image);
        strokeRounded(painter, slots[index], kSlotCornerRadius, ink(config_->isDark, 0.16, 0.18), kSlotBorderWidth);
    }
}

}  // namespace quellio
