// Gives the entries near the viewport their cells, and paints them.

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/RelativeTimeFormatter.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/BurstTileNSView.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/StavelHoverFooterBar.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

// Slots count from zero and labels from one: slots 0 to 8 read 1 to 9 after the symbol, and slot 9
// or no slot gives no label.
constexpr std::size_t kQuickPasteSlotCount = 9;

// At 45% of the band's width, measured from the strip's outer edge, the cells show at 42% opacity.
// In a band 40 wide the knee lies at 18, and the remaining 22 climb from 0.42 to 1.
constexpr qreal kFadeKneePosition = 0.45;
constexpr qreal kFadeKneeOpacity = 0.42;

std::optional<std::string> quickPasteLabel(const std::string& symbol, std::optional<std::size_t> slot) {
    if (!slot || *slot >= kQuickPasteSlotCount) return std::nullopt;
    return platformText(text::concat(symbol, *slot + 1));
}

// Answers a copy, or nothing when no pinboard in the list has the clip's pinboard ID.
std::optional<Pinboard> pinboardOf(const ClipItem& clip, const std::vector<Pinboard>& pinboards) {
    const auto found = std::ranges::find(pinboards, clip.pinboardID, &Pinboard::id);
    return found == pinboards.end() ? std::nullopt : std::optional(*found);
}

/// Bands that meet inside a device pixel would show a seam at fractional scales.
QRectF snappedToDevicePixels(const QRectF& rect, const QPainter& painter) {
    // The corners are rounded rather than the size, so two bands that share an edge round it to
    // the same pixel. At a scale of 1.5 an edge at 33 maps to 49.5, rounds to 50 and comes back as
    // 33.33 for both.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(rect);
    return toDevice.inverted().mapRect(QRectF(device.topLeft().toPoint(), QPointF(device.bottomRight().toPoint())));
}

}  // namespace

// Brings the placed cells in line with the scroll offset and the hovered entry. Needs a committed
// snapshot. With `forceReconfigure` each card's configuration is built anew from the snapshot;
// without it, cards that have one get only their reference date and interactive state renewed.
void StavelCardStripNSView::layoutVisibleCells(bool forceReconfigure) {
    placedRange_ = geometry_.visibleIndexRange(scrollOffset());
    std::unordered_set<Uuid> itemIDs;
    std::unordered_set<Uuid> burstIDs;
    for (std::size_t index = placedRange_.first; index < placedRange_.end; ++index) {
        const EntryID entry = EntryID::of((*snapshot_->entries)[index]);
        (entry.isBurst ? burstIDs : itemIDs).insert(entry.id);
    }
    // Cells of entries that left the range are given up before new ones are placed. Cards and
    // tiles live in separate pools, hence the two sets of IDs.
    cards_.recycleAllExcept(itemIDs);
    tiles_.recycleAllExcept(burstIDs);

    refreshHoveredEntry();  // another entry may have come to lie under the pointer
    // Runs after the hover refresh, because the configurations built here read `hoveredEntry_`.
    // Afterwards every entry in `placedRange_` has a cell, which painting relies on.
    for (std::size_t index = placedRange_.first; index < placedRange_.end; ++index) {
        (*snapshot_->entries)[index].burst() ? placeTile(index) : placeCard(index, forceReconfigure);
    }
    // Comes last, since the bar reads the configuration that `placeCard` has just given the
    // hovered card.
    updateHoverFooterBar();
}

void StavelCardStripNSView::placeCard(std::size_t index, bool forceReconfigure) {
    ClipCardNSView& card = cards_.place((*snapshot_->entries)[index].item()->id);
    attach(card, index);
    // A card that has no configuration yet must get a whole one, even if nothing but the scroll
    // offset changed.
    if (forceReconfigure || !card.currentConfig()) {
        card.configure(cardConfiguration(index), model_.store());
    } else {
        // Scrolling and hovering take this path, which spares the pinboard lookup and the text
        // presentation. Whatever else the snapshot says stays as it was at the last full
        // configuration, so a change to it has to arrive with `forceReconfigure`.
        ClipCardConfiguration config = *card.currentConfig();
        config.referenceDate = snapshot_->referenceDate;
        card.configure(withInteractiveState(std::move(config), index), model_.store());
    }
}

void StavelCardStripNSView::placeTile(std::size_t index) {
    const StavelStripEntry& entry = (*snapshot_->entries)[index];
    BurstTileNSView& tile = tiles_.place(entry.burst()->id);
    attach(tile, index);
    BurstTileConfiguration config{.burst = *entry.burst(),
                                  .isExpanded = entry.isExpanded(),
                                  .isCompact = snapshot_->isCompact,
                                  .isHovered = hoveredEntry_ == EntryID::of(entry),
                                  .isDark = snapshot_->isDark,
                                  .isRTL = snapshot_->isRTL,
                                  .accessibilityOptions = snapshot_->accessibilityOptions};
    // The tile's configuration is built on each pass but handed over only when it differs, which
    // is why `placeTile` needs no force flag.
    if (tile.currentConfig() != config) tile.configure(std::move(config), model_.store());
}

// The frame is in document coordinates and does not change as the strip scrolls. The callback adds
// the origin at the time of the call: an area at x 500 with a scroll offset of 300 is repainted at
// 200. `toAlignedRect` rounds outward, so no partly covered pixel is missed.
void StavelCardStripNSView::attach(StripCell& cell, std::size_t index) {
    cell.setFrame(geometry_.entryFrame(index));
    cell.onNeedsDisplay = [this](const QRectF& area) {
        // Qt ignores `update` on a hidden widget, so whoever set this callback is told instead.
        if (!isVisible() && onRepaintWhileHidden) onRepaintWhileHidden();
        update(area.translated(documentOrigin()).toAlignedRect());
    };
}

// The earliest moment at which the time text of a placed card goes out of date: if one card
// changes in 40 seconds and another in 12, the answer is 12 seconds ahead. Empty before the first
// snapshot, or when no placed card has a change coming.
std::optional<Date> StavelCardStripNSView::nextTimeTextChange() const {
    std::optional<Date> next;
    if (!snapshot_) return next;
    for (std::size_t index = placedRange_.first; index < placedRange_.end; ++index) {
        const ClipRef& clip = (*snapshot_->entries)[index].item();
        if (!clip) continue;  // a burst's tile tells no time
        const std::optional<Date> change = RelativeTimeFormatter::nextChange(clip->createdAt, snapshot_->referenceDate);
        if (change && (!next || *change < *next)) next = change;
    }
    return next;
}

// Builds the whole configuration of a card. The entry must hold a clip, not a burst, as its item
// is dereferenced unchecked.
ClipCardConfiguration StavelCardStripNSView::cardConfiguration(std::size_t index) const {
    const ClipRef& clip = (*snapshot_->entries)[index].item();
    // The footer badge appears only for a pinboard other than the active one; a clip seen in its
    // own pinboard gets none.
    const std::optional<Pinboard> pinboard = pinboardOf(*clip, snapshot_->pinboards);
    const bool hasText = clip->kind == ClipKind::text || clip->kind == ClipKind::richText;
    ClipCardConfiguration config{
        .item = clip,
        .pinboard = pinboard,
        .showPinboardBadgeInFooter = pinboard && pinboard->id != snapshot_->activePinboardID,
        .quickPasteLabel = quickPasteLabel(snapshot_->quickPasteSymbol, geometry_.quickSlot(index)),
        .isCompact = snapshot_->isCompact,
        .hasPinboards = !snapshot_->pinboards.empty(),
        .isDark = snapshot_->isDark,
        .textPresentation = hasText ? std::optional(model_.cardTextPresentation(*clip)) : std::nullopt,
        .referenceDate = snapshot_->referenceDate,
        .accessibilityOptions = snapshot_->accessibilityOptions,
        .isRTL = snapshot_->isRTL,
        .searchHighlightQuery = snapshot_->searchHighlightQuery};
    return withInteractiveState(std::move(config), index);
}

ClipCardConfiguration StavelCardStripNSView::withInteractiveState(ClipCardConfiguration config,
                                                                  std::size_t index) const {
    // The primary card counts as selected even when its ID is missing from `selectedItemIDs`, but
    // the badge counts that set alone. With one ID in the set and another card primary, both look
    // selected and neither shows a badge.
    config.isPrimary = index == primaryEntryIndex_;
    config.isSelected = config.isPrimary || snapshot_->selectedItemIDs.contains(config.item->id);
    config.showMultiSelectBadge = config.isSelected && snapshot_->selectedItemIDs.size() > 1;
    config.isHovered = config.item->id == hoveredItemID();
    return config;
}

std::optional<Uuid> StavelCardStripNSView::hoveredItemID() const {
    // A hover set by the snapshot wins over the real pointer.
    if (snapshot_->previewHoveredItemID) return snapshot_->previewHoveredItemID;
    return hoveredEntry_ ? hoveredEntry_->itemID() : std::nullopt;
}

void StavelCardStripNSView::updateHoverFooterBar() {
    const std::optional<Uuid> itemID = hoveredItemID();
    hoverFooterBar_->setDocumentOrigin(documentOrigin());
    // The hovered clip may have no card, for example when a preview hover names one outside the
    // placed range. The bar is hidden then.
    if (const ClipCardNSView* card = itemID ? cards_.find(*itemID) : nullptr) {
        hoverFooterBar_->show(*card, card->currentConfig()->item, !snapshot_->pinboards.empty());
    } else {
        hoverFooterBar_->hide();
    }
}

// Null for no entry, and for one that has no placed cell, such as a pressed entry that was
// scrolled away. The burst flag picks the pool to search.
StripCell* StavelCardStripNSView::cellFor(const std::optional<EntryID>& entry) const {
    if (!entry) return nullptr;
    if (entry->isBurst) return tiles_.find(entry->id);
    return cards_.find(entry->id);
}

void StavelCardStripNSView::paintEvent(QPaintEvent* event) {
    commitPendingSnapshot();  // a hidden strip can be rendered too
    if (!snapshot_) return;

    QPainter painter(this);
    const EdgeFade fade =
        snapshot_->accessibilityOptions.increaseContrast ? EdgeFade{} : geometry_.edgeFade(scrollOffset());
    const auto band = [&](qreal left, qreal right) {
        return snappedToDevicePixels(QRectF(left, 0, right - left, height()), painter);
    };
    // The three bands tile the strip: at a width of 800 with fades of 40 and 60 they span 0 to 40,
    // 40 to 740 and 740 to 800. All go through the same snapping, so they neither overlap nor
    // leave a gap.
    const QRectF leftBand = band(0, fade.leftWidth);
    const QRectF rightBand = band(width() - fade.rightWidth, width());
    if (leftBand.intersects(event->rect())) paintFadingEdge(painter, leftBand, Qt::LeftEdge);
    if (rightBand.intersects(event->rect())) paintFadingEdge(painter, rightBand, Qt::RightEdge);

    const QRectF middle = band(fade.leftWidth, width() - fade.rightWidth);
    // Set only after the fading edges are drawn, which it would cut off. It keeps a cell that
    // straddles a boundary from being painted at full strength inside a fade.
    painter.setClipRect(middle);
    paintCells(painter, middle.intersected(event->rect()));
}

// Takes the area in widget coordinates and paints in document coordinates. The painter's state is
// restored at the end, because `paintFadingEdge` goes on to draw the mask in widget coordinates.
void StavelCardStripNSView::paintCells(QPainter& painter, const QRectF& area) const {
    const QRectF documentArea = area.translated(-documentOrigin());
    painter.save();
    painter.translate(documentOrigin());
    for (std::size_t index = placedRange_.first; index < placedRange_.end; ++index) {
        // Not checked for null: `layoutVisibleCells` has placed a cell for each entry in the
        // range.
        StripCell* cell = cellFor(EntryID::of((*snapshot_->entries)[index]));
        if (cell->paintBounds().intersects(documentArea)) cell->paint(painter);
    }
    painter.restore();
}

/// The cells fade into whatever lies behind the strip, so the band is painted apart and then made translucent.
void StavelCardStripNSView::paintFadingEdge(QPainter& painter, const QRectF& band, Qt::Edge edge) const {
    const qreal scale = painter.device()->devicePixelRatio();
    FadedEdge& faded = edge == Qt::LeftEdge ? leftFadedEdge_ : rightFadedEdge_;
    const std::optional<std::vector<PlacedPicture>> pictures = picturesIn(band, scale);
    // The kept layer is reused only if scale, band, and the position and picture of each cell are
    // unchanged. If one cell has no picture key, the layer is painted anew each time.
    if (!pictures || faded.layer.isNull() || faded.layer.devicePixelRatio() != scale || faded.band != band ||
        faded.cells != *pictures) {
        // Sized in device pixels: a band of 40 by 200 at scale 2 needs 80 by 400.
        QImage layer((band.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
        layer.fill(Qt::transparent);

        QPainter layerPainter(&layer);
        // Puts the band's corner at the layer's origin, so that cells and mask can both be drawn
        // in widget coordinates.
        layerPainter.translate(-band.topLeft());
        paintCells(layerPainter, band);
        // Keeps the cells' colors and multiplies them by the mask's alpha; a pixel at the knee
        // keeps 42% of its strength.
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layerPainter.drawImage(band.topLeft(), fadeMask(band, scale, edge));
        // The painter must let go of the image before it is moved into the cache.
        layerPainter.end();
        // A pressed cell moves in every frame, so its band is not kept.
        faded = pictures ? FadedEdge{.band = band, .cells = *pictures, .layer = std::move(layer)}
                         : FadedEdge{.layer = std::move(layer)};
    }
    painter.drawImage(band.topLeft(), faded.layer);
}

/// The pictures of the cells that `paintCells` paints in an area; absent when one of them paints without a picture.
std::optional<std::vector<StavelCardStripNSView::PlacedPicture>> StavelCardStripNSView::picturesIn(const QRectF& area,
                                                                                                   qreal scale) const {
    // Must choose the same cells as `paintCells`. A cell painted there but left out here could
    // change without the kept layer being redrawn.
    const QRectF documentArea = area.translated(-documentOrigin());
    std::vector<PlacedPicture> pictures;
    for (std::size_t index = placedRange_.first; index < placedRange_.end; ++index) {
        StripCell* cell = cellFor(EntryID::of((*snapshot_->entries)[index]));
        if (!cell->paintBounds().intersects(documentArea)) continue;
        const std::optional<qint64> key = cell->pictureKey(scale);
        // Absent is not the same as empty: an empty list describes a band without cells, whose
        // layer can be kept.
        if (!key) return std::nullopt;
        // The position is in widget coordinates, so scrolling changes it and makes the layer
        // stale.
        pictures.push_back({.topLeft = cell->frame().topLeft() + documentOrigin(), .pictureKey = *key});
    }
    return pictures;
}

/// A gradient costs far more to paint than a bitmap of it, and the band rarely changes.
const QImage& StavelCardStripNSView::fadeMask(const QRectF& band, qreal scale, Qt::Edge edge) const {
    FadeMask& mask = edge == Qt::LeftEdge ? leftFadeMask_ : rightFadeMask_;
    if (mask.band == band && mask.opacity.devicePixelRatio() == scale && !mask.opacity.isNull()) return mask.opacity;

    // Both gradients start at the strip's outer edge, where the cells vanish, and end fully opaque
    // toward the middle.
    QLinearGradient opacity = edge == Qt::LeftEdge ? QLinearGradient(band.topLeft(), band.topRight())
                                                   : QLinearGradient(band.topRight(), band.topLeft());
    opacity.setStops({{0, white(0)}, {kFadeKneePosition, white(kFadeKneeOpacity)}, {1, white(1)}});
    mask = {.band = band, .opacity = QImage((band.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied)};
    mask.opacity.setDevicePixelRatio(scale);
    mask.opacity.fill(Qt::white);  // where the gradient does not reach, the cells stay as they are
    QPainter maskPainter(&mask.opacity);
    maskPainter.translate(-band.topLeft());
    // Replaces the white fill. Blended over it in the default mode, the transparent part of the
    // gradient would leave the white opaque and nothing would fade.
    maskPainter.setCompositionMode(QPainter::CompositionMode_Source);
    maskPainter.fillRect(band, opacity);
    return mask.opacity;
}

}  // namespace quellio
