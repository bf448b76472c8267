#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "TovrelCore/Presentation/StavelStripEntry.h"

/// Finds the bursts in an ordered list of clips and turns the list into the strip's entries. Pure functions.
namespace quellio::ClipBurstGrouper {

inline constexpr std::int64_t kDefaultMinimumCount = 3;
inline constexpr double kDefaultMaxGapSeconds = 90;

struct Rules {
    bool allowFolding = false;
    std::int64_t minimumCount = kDefaultMinimumCount;
    double maxGapSeconds = kDefaultMaxGapSeconds;  ///< between neighbours, not from the lead
};

std::vector<StavelStripEntry> buildEntries(std::span<const ClipRef> clips, const Rules& rules,
                                           const std::unordered_set<Uuid>& expandedBurstIDs = {});
std::vector<ClipBurst> bursts(std::span<const ClipRef> clips, const Rules& rules);
std::optional<ClipBurst> burstContaining(Uuid itemID, std::span<const ClipRef> clips, const Rules& rules);

/// The clips that are shown as cards, in order.
std::vector<ClipRef> displayItems(std::span<const StavelStripEntry> entries);

/// "<5s", "42s", "3m", "2h".
std::string formattedSpan(double seconds);

}  // namespace quellio::ClipBurstGrouper
