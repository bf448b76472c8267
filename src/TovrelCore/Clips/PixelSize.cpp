#include "TovrelCore/Clips/PixelSize.h"

#include <utility>

namespace quellio {

std::string PixelSize::label() const {
    return std::to_string(width) + " × " + std::to_string(height);
}

bool PixelSize::isStorable() const {
    return width >= 1 && height >= 1 && std::in_range<std::int32_t>(width) && std::in_range<std::int32_t>(height);
}

bool PixelSize::isExtremeAspectRatio() const {
    constexpr double kLargestOrdinaryRatio = 3;
    if (width <= 0 || height <= 0) return false;
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    return ratio > kLargestOrdinaryRatio || ratio < 1 / kLargestOrdinaryRatio;
}

}  // namespace quellio
