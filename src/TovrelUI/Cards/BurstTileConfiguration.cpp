/*
 * Works out a burst tile's size, the places of its previews and the key under which its painted
 * face is cached. It depends on the configuration alone, so equal configurations give equal
 * results.
 */
#include "TovrelUI/Cards/BurstTileConfiguration.h"

#include <algorithm>
#include <cmath>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/ClipBurstGrouper.h"
#include "TovrelUI/Cards/CardMetrics.h"

namespace quellio {
namespace {

constexpr qreal kThumbnailGap = 6;
// Ten units of margin on each side of a 156 wide tile leave 136; the compact grid likewise gets
// 120 of 140.
constexpr QRectF kRegularGrid(10, 50, 136, 108);
constexpr QRectF kCompactGrid(10, 36, 120, 70);

/// One thumbnail across the row, or two side by side.
void addRow(std::vector<QRectF>& rects, const QRectF& row, std::size_t count) {
    if (count == 1) return rects.push_back(row);
    // Rounding down puts the seam on a whole unit. A row of 136 gives 65, a gap of 6, and 65 for
    // the right one, which takes whatever width remains.
    const qreal leftWidth = std::floor((row.width() - kThumbnailGap) / 2);
    rects.emplace_back(row.topLeft(), QSizeF(leftWidth, row.height()));
    rects.push_back(row.adjusted(leftWidth + kThumbnailGap, 0, 0, 0));
}

}  // namespace

QSizeF BurstTileConfiguration::tileSize(bool isExpanded, bool isCompact) {
    const qreal height = CardMetrics::of(isCompact).size.height();
    if (isExpanded) return {isCompact ? 78.0 : 86.0, height};
    return {isCompact ? 140.0 : 156.0, height};
}

std::vector<QRectF> BurstTileConfiguration::thumbnailRects() const {
    const std::size_t count = isExpanded ? 0 : burst.previewThumbItems().size();
    std::vector<QRectF> rects;
    if (count == 0) return rects;
    if (isCompact || count == 1) {
        addRow(rects, isCompact ? kCompactGrid : kRegularGrid, count);
        return rects;
    }
    // A height of 108 gives rows of 51, the lower one starting 57 below the grid's top.
    const qreal upperHeight = std::floor((kRegularGrid.height() - kThumbnailGap) / 2);
    addRow(rects, {kRegularGrid.topLeft(), QSizeF(kRegularGrid.width(), upperHeight)}, count / 2);
    // The odd preview goes to the upper row: three make one above two, and two are stacked at full
    // width.
    addRow(rects, kRegularGrid.adjusted(0, upperHeight + kThumbnailGap, 0, 0), count - count / 2);
    return rects;
}

std::string BurstTileConfiguration::spanText() const {
    // A negative span is shown as zero.
    return ClipBurstGrouper::formattedSpan(std::max(burst.spanSeconds(), 0.0));
}

std::string BurstTileConfiguration::chromeCacheKey() const {
    // Anything new that the face draws must be added here, or a cached face with the old look
    // would be reused.
    std::string key = text::concat("burst|", burst.id.string(), "|", burst.hiddenCount(), "|", burst.totalCount(), "|",
                                   burst.groupLabel, "|", spanText(), "|");
    for (const bool flag : {isExpanded, isCompact, isHovered, isDark, isRTL}) key += flag ? "1|" : "0|";
    return key + accessibilityOptions.cacheKeySegment();
}

}  // namespace quellio
