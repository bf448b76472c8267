#pragma once

#include <memory>
#include <string>

#include "TovrelCore/Presentation/ClipBurst.h"

namespace quellio {

/// One cell of the card strip: a clip's card, or the tile that sums up a burst. Cheap to copy.
class StavelStripEntry {
public:
    explicit StavelStripEntry(ClipRef item) noexcept : item_(std::move(item)) {}
    static StavelStripEntry burstSummary(ClipBurst burst, bool isExpanded);

    /// Null for a burst's tile.
    const ClipRef& item() const { return item_; }
    /// Gives the clip of a card; null for a burst's tile.
    struct ItemOf {
        const ClipRef& operator()(const StavelStripEntry& entry) const { return entry.item(); }
    };

    /// Null for a card.
    const ClipBurst* burst() const { return summary_ ? &summary_->burst : nullptr; }
    bool isExpanded() const { return summary_ && summary_->isExpanded; }

    /// The cell's stable identity: "item:" or "burst:" followed by the identifier.
    std::string entryID() const;

    /// Compares the clips by value.
    bool operator==(const StavelStripEntry& other) const;

private:
    struct Summary {
        ClipBurst burst;
        bool isExpanded;
    };

    ClipRef item_;
    std::shared_ptr<const Summary> summary_;
};

using StripEntries = PrependableList<StavelStripEntry, StavelStripEntry::ItemOf>;

}  // namespace quellio
