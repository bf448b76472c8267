#include "TovrelUI/Strip/StripEntryIndex.h"

namespace quellio {

StripEntryIndex::StripEntryIndex(std::shared_ptr<const StripEntries> entries) : entries_(std::move(entries)) {
    addTilesBefore(entries_->size());
}

StripEntryIndex::StripEntryIndex(std::shared_ptr<const StripEntries> entries, const StripEntryIndex& previous)
    : entries_(std::move(entries)) {
    const std::optional<std::size_t> added =
        previous.entries_ ? entries_->countInFrontOf(*previous.entries_) : std::nullopt;
    if (!added) {
        addTilesBefore(entries_->size());
        return;
    }
    addTilesBefore(*added);
    for (StripGeometry::Tile tile : previous.tiles_) {
        tile.index += *added;
        tiles_.push_back(tile);
    }
    lastFound_ = previous.lastFound_ + *added;
}

void StripEntryIndex::addTilesBefore(std::size_t end) {
    for (std::size_t index = 0; index < end; ++index) {
        const StavelStripEntry& entry = (*entries_)[index];
        if (entry.burst()) tiles_.push_back({.index = index, .isExpanded = entry.isExpanded()});
    }
}

std::optional<std::size_t> StripEntryIndex::indexOfItem(Uuid itemID) const {
    const std::size_t count = entries_ ? entries_->size() : 0;
    const auto holdsItem = [&](std::size_t index) {
        const ClipRef& item = (*entries_)[index].item();
        return item && item->id == itemID;
    };
    // The search wraps around, so that a jump between the first and the last card is as quick as a step.
    for (std::size_t distance = 0; count > 0 && distance <= count / 2; ++distance) {
        for (const std::size_t index : {(lastFound_ + distance) % count, (lastFound_ + count - distance) % count}) {
            if (holdsItem(index)) return lastFound_ = index;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> StripEntryIndex::indexOfBurst(Uuid burstID) const {
    for (const StripGeometry::Tile& tile : tiles_) {
        if ((*entries_)[tile.index].burst()->id == burstID) return tile.index;
    }
    return std::nullopt;
}

}  // namespace quellio
