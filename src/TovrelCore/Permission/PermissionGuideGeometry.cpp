/*
 * Works out where a guide of a given size goes, next to or inside another window, and limits it to
 * the margins of the visible frame. Rectangles passed to `frame` need y growing upwards, so bounds
 * measured from the top go through `convertTopLeftWindowBounds` first.
 */
#include "TovrelCore/Permission/PermissionGuideGeometry.h"

#include <algorithm>

namespace quellio::PermissionGuideGeometry {

// The result's y is the bottom edge: on a primary screen 900 high, a window at y 100 with height
// 300 gets 900 - 100 - 300 = 500.
PermissionGuideRect convertTopLeftWindowBounds(const PermissionGuideRect& bounds, double primaryScreenHeight) {
    return {bounds.x, primaryScreenHeight - bounds.y - bounds.height, bounds.width, bounds.height};
}

PermissionGuideRect frame(const std::optional<PermissionGuideRect>& settingsWindowFrame,
                          const PermissionGuideRect& screenVisibleFrame, double guideWidth, double guideHeight,
                          bool dockInsideSettings, bool isRightToLeft) {
    const PermissionGuideRect& visible = screenVisibleFrame;
    const double loX = visible.x + screenMargin;
    const double loY = visible.y + screenMargin;
    // A guide larger than the screen keeps to the lower left margin rather than leaving it.
    const double hiX = std::max(visible.x + visible.width - guideWidth - screenMargin, loX);
    const double hiY = std::max(visible.y + visible.height - guideHeight - screenMargin, loY);
    const auto clampX = [&](double x) { return std::min(std::max(x, loX), hiX); };
    const auto clampY = [&](double y) { return std::min(std::max(y, loY), hiY); };

    if (!settingsWindowFrame) {
        return {clampX(visible.midX() - guideWidth * 0.5), clampY(visible.y + bottomOffsetWithoutWindow), guideWidth,
                guideHeight};
    }
    const PermissionGuideRect& window = *settingsWindowFrame;
    if (dockInsideSettings) {
        const double x = isRightToLeft ? window.x + insideInset : window.maxX() - guideWidth - insideInset;
        return {clampX(x), clampY(window.y + insideInset), guideWidth, guideHeight};
    }
    const double x = clampX(window.midX() - guideWidth * 0.5);
    const double below = window.y - guideHeight - externalGap;
    // Tested before any clamping, which would push the guide up over the window. With `loY` at 12
    // and a guide 120 high, the window's bottom edge must be at 142 or higher; otherwise the guide
    // goes above, where the visible frame takes precedence over the gap.
    if (below >= loY) return {x, below, guideWidth, guideHeight};
    return {x, clampY(window.maxY() + externalGap), guideWidth, guideHeight};
}

}  // namespace quellio::PermissionGuideGeometry
