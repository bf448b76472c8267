#include "TovrelCore/Presentation/StavelStripEntry.h"

namespace quellio {

StavelStripEntry StavelStripEntry::burstSummary(ClipBurst burst, bool isExpanded) {
    StavelStripEntry entry(nullptr);
    entry.summary_ = std::make_shared<const Summary>(Summary{std::move(burst), isExpanded});
    return entry;
}

std::string StavelStripEntry::entryID() const {
    return item_ ? "item:" + item_->id.string() : "burst:" + burst()->id.string();
}

bool StavelStripEntry::operator==(const StavelStripEntry& other) const {
    if (item_ && other.item_) return item_ == other.item_ || *item_ == *other.item_;
    return burst() && other.burst() && isExpanded() == other.isExpanded() && *burst() == *other.burst();
}

}  // namespace quellio
