#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {

/// The largest image whose text is recognised.
struct OCRSizeLimit {
    std::int64_t maxPixelCount = 4096 * 4096;
    std::int64_t maxDimension = 8192;

    /// An image of unknown size is given a try.
    bool admits(const std::optional<PixelSize>& size) const;
};

namespace OCRBacklog {

/// The newest image clips that are still to be recognised. An empty text means that one has been.
std::vector<ClipRef> itemsToRead(std::span<const ClipRef> clips, OCRSizeLimit sizeLimit, int limit,
                                 const std::set<Uuid>& excluding);

}  // namespace OCRBacklog
}  // namespace quellio
