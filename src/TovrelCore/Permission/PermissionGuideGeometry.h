#pragma once

#include <optional>

namespace quellio {

/// A rectangle on the screen with y growing upwards from the bottom of the primary screen, in points.
struct PermissionGuideRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width * 0.5; }

    bool operator==(const PermissionGuideRect&) const = default;
};

/// Where the permission guide stands: docked in the trailing bottom corner of the settings window, centred below or
/// above it, or near the bottom of the screen when there is no window to follow; always inside the visible frame.
namespace PermissionGuideGeometry {

inline constexpr double insideInset = 16;
inline constexpr double externalGap = 10;
inline constexpr double screenMargin = 12;
/// How high the guide's bottom edge stands above the visible frame when it has no window to follow.
inline constexpr double bottomOffsetWithoutWindow = 48;

/// Window bounds measured from the top left of the primary screen, as window lists report them.
PermissionGuideRect convertTopLeftWindowBounds(const PermissionGuideRect& bounds, double primaryScreenHeight);

/// The guide's frame, `guideWidth` by `guideHeight`. Its origin is not rounded to whole points.
PermissionGuideRect frame(const std::optional<PermissionGuideRect>& settingsWindowFrame,
                          const PermissionGuideRect& screenVisibleFrame, double guideWidth, double guideHeight,
                          bool dockInsideSettings, bool isRightToLeft);

}  // namespace PermissionGuideGeometry
}  // namespace quellio
