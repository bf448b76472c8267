#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "TovrelCore/Presentation/StavelStripEntry.h"
#include "TovrelUI/Strip/StripGeometry.h"

namespace quellio {

/// Finds the entries of one list by identifier.
///
/// There is no table of all clips, which would have to be built anew for every keystroke of a search. A card is looked
/// for outwards from the last one found instead: the selection starts at the front and moves a step at a time.
class StripEntryIndex {
public:
    StripEntryIndex() = default;
    explicit StripEntryIndex(std::shared_ptr<const StripEntries> entries);
    /// The same, at a cost that does not grow with the list when `entries` only has entries in front of the previous
    /// index's.
    StripEntryIndex(std::shared_ptr<const StripEntries> entries, const StripEntryIndex& previous);

    std::optional<std::size_t> indexOfItem(Uuid itemID) const;
    std::optional<std::size_t> indexOfBurst(Uuid burstID) const;
    const std::vector<StripGeometry::Tile>& tiles() const { return tiles_; }

private:
    /// Indexes the tiles among the entries before `end`.
    void addTilesBefore(std::size_t end);

    std::shared_ptr<const StripEntries> entries_;
    std::vector<StripGeometry::Tile> tiles_;
    mutable std::size_t lastFound_ = 0;
};

}  // namespace quellio
