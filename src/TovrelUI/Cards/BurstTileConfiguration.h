#pragma once

#include <string>
#include <vector>

#include <QRectF>

#include "TovrelCore/Presentation/ClipBurst.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"

namespace quellio {

/// Everything that the look of one burst tile depends on.
struct BurstTileConfiguration {
    ClipBurst burst;
    /// The burst's clips are shown as cards, and the tile is the handle that folds them again.
    bool isExpanded = false;
    bool isCompact = false;
    bool isHovered = false;
    bool isDark = false;
    bool isRTL = false;
    AccessibilityDisplayOptions accessibilityOptions{};

    static QSizeF tileSize(bool isExpanded, bool isCompact);
    QSizeF size() const { return tileSize(isExpanded, isCompact); }

    /// Where the previews of the hidden shots go: none on an expanded tile, at most two on a compact one.
    std::vector<QRectF> thumbnailRects() const;
    /// How long the burst took, such as "42s".
    std::string spanText() const;
    /// Covers every input of the tile's face but the scale.
    std::string chromeCacheKey() const;

    bool operator==(const BurstTileConfiguration&) const = default;
};

}  // namespace quellio
