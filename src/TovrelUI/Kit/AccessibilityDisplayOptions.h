#pragma once

#include <string>

#include "TovrelPlatform/Appearance/SystemAppearance.h"

namespace quellio {

/// The desktop's settings for people who need a plainer picture.
struct AccessibilityDisplayOptions {
    bool increaseContrast = false;
    bool reduceTransparency = false;
    bool differentiateWithoutColor = false;

    static AccessibilityDisplayOptions of(const SystemAppearance& appearance) {
        return {appearance.increaseContrast, appearance.reduceTransparency, appearance.differentiateWithoutColor};
    }

    /// Whether surfaces should be solid rather than translucent.
    bool prefersOpaqueSurfaces() const { return increaseContrast || reduceTransparency; }

    /// One digit for each option, such as "010".
    std::string cacheKeySegment() const {
        return {increaseContrast ? '1' : '0', reduceTransparency ? '1' : '0', differentiateWithoutColor ? '1' : '0'};
    }

    bool operator==(const AccessibilityDisplayOptions&) const = default;
};

/// Whether the user asked the desktop for more contrast.
inline bool prefersHighContrast(const SystemAppearance& appearance = SystemAppearance::current()) {
    return appearance.increaseContrast;
}

}  // namespace quellio
