#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "TovrelUI/Cards/BurstTileConfiguration.h"
#include "TovrelUI/Cards/StripCell.h"
#include "TovrelUI/Cards/ThumbnailSlot.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Shadow.h"

namespace quellio {

/// The reusable tile that stands for the hidden shots of a burst, or folds them away again.
class BurstTileNSView final : public StripCell {
public:
    /// The store must outlive the tile's loads.
    void configure(BurstTileConfiguration config, TovrelStore& store);
    void updateHovered(bool hovered);
    void prepareForReuse() override;

    const std::optional<BurstTileConfiguration>& currentConfig() const { return config_; }

    static QString accessibilityLabel(const ClipBurst& burst, bool isExpanded);
    /// The faces of all tiles.
    static BitmapCache& chromeCache();

private:
    bool isConfigured() const override { return config_.has_value(); }
    void paintShadow(QPainter& painter) const override;
    QRectF shadowBounds() const override;
    Shadow shadow() const;
    void paintContent(QPainter& painter) override;
    void paintThumbnails(QPainter& painter) const;

    std::optional<BurstTileConfiguration> config_;
    std::vector<ThumbnailSlot> thumbnails_;
};

}  // namespace quellio
