#pragma once

namespace quellio {

/// An sRGB colour with components from 0 to 255.
struct RGBColor {
    static constexpr double kMaxComponent = 255;

    int red = 0;
    int green = 0;
    int blue = 0;

    double normalizedRed() const { return red / kMaxComponent; }
    double normalizedGreen() const { return green / kMaxComponent; }
    double normalizedBlue() const { return blue / kMaxComponent; }

    /// As WCAG 2.0 defines it: 0 for black, 1 for white.
    double relativeLuminance() const;
    /// Whether dark text reads better than light text on this colour.
    bool prefersDarkForeground() const;

    bool operator==(const RGBColor&) const = default;
};

}  // namespace quellio
