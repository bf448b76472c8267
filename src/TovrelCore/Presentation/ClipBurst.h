#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {

/// A run of images taken in quick succession. The newest stays a card, and one tile stands for the rest.
struct ClipBurst {
    Uuid id;  ///< the lead's
    ClipRef lead;
    std::vector<ClipRef> hidden;
    std::string groupLabel;

    /// Without a label, one is derived from the clips' source.
    ClipBurst(ClipRef lead, std::vector<ClipRef> hidden, std::optional<std::string> groupLabel = std::nullopt);

    std::vector<ClipRef> allItems() const;
    std::int64_t totalCount() const { return hiddenCount() + 1; }
    std::int64_t hiddenCount() const { return std::ssize(hidden); }
    Date newestDate() const { return lead->createdAt; }
    Date oldestDate() const { return (hidden.empty() ? lead : hidden.back())->createdAt; }
    double spanSeconds() const;
    std::vector<ClipRef> previewThumbItems() const;

    /// Whether `candidate` comes from the same screenshot tool or application as `lead`.
    static bool belongsToSameBurst(const ClipItem& lead, const ClipItem& candidate);

    /// Compares the clips by value.
    bool operator==(const ClipBurst& other) const;
};

}  // namespace quellio
