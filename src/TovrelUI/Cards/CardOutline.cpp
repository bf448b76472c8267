/*
 * Turns a card's state into border colours, border widths and shadows. `border` looks at the
 * primary state first, then at the selection, and leaves the rest to `unselectedBorder`, which
 * needs no configuration. High contrast widens each border as well as changing its colour.
 */
#include "TovrelUI/Cards/CardOutline.h"

#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio::CardOutline {

Border unselectedBorder(bool isDark, bool isHovered, bool highContrast) {
    if (isHovered) return highContrast ? Border{ink(isDark, 0.58, 0.52), 1.5} : Border{ink(isDark, 0.28, 0.18), 1};
    return highContrast ? Border{ink(isDark, 0.42, 0.36), 1.25} : Border{ink(isDark, 0.14, 0.12), 0.75};
}

Border border(const ClipCardConfiguration& config) {
    const bool highContrast = config.isHighContrast();
    const QColor accent = SystemColors::accentFor(config.isDark);
    // Comes before the check of `isSelected`, so a card that is both gets the full accent. Hover
    // changes the border of neither.
    if (config.isPrimary) return {accent, highContrast ? 3.25 : 2.25};
    if (!config.isSelected) return unselectedBorder(config.isDark, config.isHovered, highContrast);
    return highContrast ? Border{withAlpha(accent, 0.92), 2.25} : Border{withAlpha(accent, 0.72), 1.5};
}

QColor innerRingColor(const ClipCardConfiguration& config) {
    if (config.isDark) return black(config.isHighContrast() ? 0.85 : 0.55);
    return white(config.isHighContrast() ? 0.96 : 0.85);
}

Border pictureBorder(const ClipCardConfiguration& config) {
    return config.isHighContrast() ? Border{ink(config.isDark, 0.28, 0.26), 1}
                                   : Border{ink(config.isDark, 0.1, 0.1), 0.5};
}

// From here to `primaryShadow` the radius (4, 7, 10), the drop (1.5, 2.5, 4) and the opacity grow
// together.
Shadow restingShadow(bool isDark) {
    return {.color = black(isDark ? 0.24 : 0.08), .radius = 4, .offsetY = 1.5};
}

Shadow hoveredTileShadow(bool isDark) {
    return {.color = black(isDark ? 0.34 : 0.14), .radius = 7, .offsetY = 2.5};
}

Shadow primaryShadow(bool isDark) {
    return {.color = black(isDark ? 0.48 : 0.20), .radius = 10, .offsetY = 4};
}

}  // namespace quellio::CardOutline
