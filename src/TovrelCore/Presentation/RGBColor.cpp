#include "TovrelCore/Presentation/RGBColor.h"

#include <cmath>

namespace quellio {
namespace {

/// The luminance at which black and white text have the same contrast.
constexpr double kEqualContrastLuminance = 0.179;

double linearized(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

}  // namespace

double RGBColor::relativeLuminance() const {
    return 0.2126 * linearized(normalizedRed()) + 0.7152 * linearized(normalizedGreen()) +
           0.0722 * linearized(normalizedBlue());
}

bool RGBColor::prefersDarkForeground() const {
    return relativeLuminance() > kEqualContrastLuminance;
}

}  // namespace quellio
