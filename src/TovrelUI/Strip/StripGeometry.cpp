/*
 * Works out where the cards and burst tiles of the strip lie, by arithmetic on their indexes
 * instead of a stored frame for each entry. The constructor keeps only the tiles, each with a
 * running sum of the width saved against cards, and distanceFromStart() takes that sum off a row
 * of equal cards. entryFrame() turns the distance into a rectangle, mirrored for right-to-left.
 * Hit testing and the visible range both go through entriesTouching(), a binary search over those
 * frames, while the offset methods rest on documentWidth().
 */
#include "TovrelUI/Strip/StripGeometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ranges>

#include "TovrelUI/Cards/BurstTileConfiguration.h"
#include "TovrelUI/Cards/CardMetrics.h"

namespace quellio {
namespace {

struct Measures {
    QSizeF card;
    qreal gap;
    qreal shadowRoom;  ///< Kept free below the entries when they are centred.
};

constexpr Measures kRegular{.card = CardMetrics::of(false).size, .gap = 14, .shadowRoom = 14};
constexpr Measures kCompact{.card = CardMetrics::of(true).size, .gap = 10, .shadowRoom = 8};

constexpr qreal kSideMargin = 16;
constexpr qreal kSmallestTopMargin = 4;
constexpr qreal kOverscan = 270;
constexpr qreal kVisibilityInset = 16;
constexpr qreal kWidthAssumedBeforeLayout = 1440;

constexpr qreal kStartFadeWidth = 22;
constexpr qreal kEndFadeWidth = 58;
constexpr qreal kLargestFadeShare = 0.14;
constexpr qreal kWidestStripWithoutFade = 40;

const Measures& measures(bool isCompact) {
    return isCompact ? kCompact : kRegular;
}

bool isLaidOut(QSizeF viewport) {
    return viewport.width() > 1;
}

}  // namespace

StripGeometry::StripGeometry(const Row& row, QSizeF viewport)
    : entryCount_(row.entryCount), isCompact_(row.isCompact), isRTL_(row.isRTL), viewport_(viewport) {
    const Measures& size = measures(isCompact_);
    // A running total, so that one lookup tells what all tiles up to a point save. If cards were
    // 200 wide and two tiles 150 each, the tiles would store 50 and 100.
    qreal savedWidth = 0;
    for (const Tile& tile : row.tiles) {
        const qreal width = BurstTileConfiguration::tileSize(tile.isExpanded, isCompact_).width();
        savedWidth += size.card.width() - width;
        tiles_.push_back({.index = tile.index, .width = width, .savedWidth = savedWidth});
    }
}

qreal StripGeometry::smallestFittingHeight(bool isCompact) {
    const Measures& size = measures(isCompact);
    // Matches cardOriginY(): at exactly this height 8 points are left over, and half of them is
    // the smallest top margin of 4.
    return kSmallestTopMargin + size.card.height() + size.shadowRoom + kSmallestTopMargin;
}

bool StripGeometry::showsCompactCards(bool isCompactMode, qreal stripHeight) {
    return isCompactMode || (stripHeight > 0 && stripHeight < smallestFittingHeight(false));
}

QRectF StripGeometry::entryFrame(std::size_t index) const {
    const PlacedTile* tile = tileAt(index);
    const qreal width = tile ? tile->width : measures(isCompact_).card.width();
    const qreal leadingEdge = kSideMargin + distanceFromStart(index);
    // Right-to-left, the leading edge is measured from the document's right end, so a row shorter
    // than the viewport rests against the right side.
    const qreal x = isRTL_ ? documentWidth() - leadingEdge - width : leadingEdge;
    return {x, cardOriginY(), width, measures(isCompact_).card.height()};
}

std::optional<std::size_t> StripGeometry::quickSlot(std::size_t index) const {
    if (tileAt(index)) return std::nullopt;
    // With tiles at 1 and 3, the cards 0, 2 and 4 get the slots 0, 1 and 2.
    return index - tileCountBefore(index);
}

std::optional<std::size_t> StripGeometry::entryIndex(QPointF documentPoint) const {
    // A column of no width touches at most one entry, and none in a gap. The frame is still asked,
    // because the point may lie above or below the card.
    const EntryRange column = entriesTouching(documentPoint.x(), documentPoint.x());
    if (column.first == column.end || !entryFrame(column.first).contains(documentPoint)) return std::nullopt;
    return column.first;
}

qreal StripGeometry::largestOffset() const {
    return documentWidth() - viewport_.width();
}

qreal StripGeometry::startOffset() const {
    return isRTL_ ? largestOffset() : 0;
}

qreal StripGeometry::clampedOffset(qreal offset) const {
    // The bounds are in order because documentWidth() is never less than the viewport's width, so
    // the largest offset is never negative.
    return std::clamp<qreal>(offset, 0, largestOffset());
}

qreal StripGeometry::offsetRevealing(std::size_t index, qreal offset) const {
    if (!isLaidOut(viewport_)) return offset;
    const QRectF frame = entryFrame(index);
    const bool isWellInside =
        frame.left() >= offset + kVisibilityInset && frame.right() <= offset + viewport_.width() - kVisibilityInset;
    // An entry near an end cannot be centred: in a viewport 800 wide, a centre at x 300 asks for
    // -100 and gets 0.
    return isWellInside ? offset : clampedOffset(frame.center().x() - viewport_.width() / 2);
}

EntryRange StripGeometry::visibleIndexRange(qreal offset) const {
    // Before layout a width is assumed, so that offset 0 already yields the entries from -270 to
    // 1710.
    const qreal width = isLaidOut(viewport_) ? viewport_.width() : kWidthAssumedBeforeLayout;
    return entriesTouching(offset - kOverscan, offset + width + kOverscan);
}

EdgeFade StripGeometry::edgeFade(qreal offset) const {
    if (viewport_.width() <= kWidestStripWithoutFade) return {};
    const auto fadeOver = [&](qreal hiddenWidth, bool isStartEdge) -> qreal {
        if (hiddenWidth <= 1) return 0;
        // The share keeps fades small on narrow strips: at a width of 300 it allows 42, which cuts
        // the end fade from 58 but leaves the start fade at 22.
        return std::min(isStartEdge ? kStartFadeWidth : kEndFadeWidth, kLargestFadeShare * viewport_.width());
    };
    return {.leftWidth = fadeOver(offset, !isRTL_), .rightWidth = fadeOver(largestOffset() - offset, isRTL_)};
}

std::size_t StripGeometry::tileCountBefore(std::size_t index) const {
    // The binary search needs the tiles in ascending order of index, as Row promises them.
    return static_cast<std::size_t>(std::ranges::lower_bound(tiles_, index, {}, &PlacedTile::index) - tiles_.begin());
}

const StripGeometry::PlacedTile* StripGeometry::tileAt(std::size_t index) const {
    const std::size_t position = tileCountBefore(index);
    return position < tiles_.size() && tiles_[position].index == index ? &tiles_[position] : nullptr;
}

qreal StripGeometry::distanceFromStart(std::size_t index) const {
    const Measures& size = measures(isCompact_);
    const std::size_t tileCount = tileCountBefore(index);
    const qreal savedWidth = tileCount == 0 ? 0 : tiles_[tileCount - 1].savedWidth;
    // `index` may equal the entry count, which documentWidth() uses to get the length of the whole
    // row.
    return static_cast<qreal>(index) * (size.card.width() + size.gap) - savedWidth;
}

qreal StripGeometry::documentWidth() const {
    if (entryCount_ == 0) return viewport_.width();
    // The distance to the end counts a gap after the last entry too, so one is taken off. An empty
    // row has no such gap and returned earlier.
    const qreal contentWidth = distanceFromStart(entryCount_) - measures(isCompact_).gap;
    return std::max(viewport_.width(), contentWidth + 2 * kSideMargin);
}

qreal StripGeometry::cardOriginY() const {
    const Measures& size = measures(isCompact_);
    return std::max(kSmallestTopMargin, std::floor((viewport_.height() - size.card.height() - size.shadowRoom) / 2));
}

EntryRange StripGeometry::entriesTouching(qreal left, qreal right) const {
    const auto liesLeft = [&](std::size_t index) { return entryFrame(index).right() < left; };
    const auto liesRight = [&](std::size_t index) { return entryFrame(index).left() > right; };
    const auto countWhile = [&](auto holds) {
        const auto indexes = std::views::iota(std::size_t{0}, entryCount_);
        // partition_point needs a condition that holds for a first run of entries and for none
        // after it. Frames follow one another in index order, so both conditions qualify.
        return static_cast<std::size_t>(std::ranges::partition_point(indexes, holds) - indexes.begin());
    };
    // Right-to-left, x falls as the index grows, so the entries skipped at the front are those to
    // the right of the span.
    if (isRTL_) return {countWhile(liesRight), countWhile(std::not_fn(liesLeft))};
    return {countWhile(liesLeft), countWhile(std::not_fn(liesRight))};
}

}  // namespace quellio
