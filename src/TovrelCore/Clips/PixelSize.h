#pragma once

#include <cstdint>
#include <string>

namespace quellio {

/// The size of an image in pixels.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    /// "1920 × 1080"
    std::string label() const;
    /// Whether both sides are from 1 to the largest 32-bit integer, as the store requires.
    bool isStorable() const;
    /// More than three times as wide as it is high, or the other way round.
    bool isExtremeAspectRatio() const;

    bool operator==(const PixelSize&) const = default;
};

}  // namespace quellio
