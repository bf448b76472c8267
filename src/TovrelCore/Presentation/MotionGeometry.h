#pragma once

/// Animation arithmetic that needs no drawing framework.
namespace quellio::MotionGeometry {

struct CenteredScaleComponents {
    double scale = 1;
    double tx = 0;
    double ty = 0;

    bool operator==(const CenteredScaleComponents&) const = default;
};

/// The translation that keeps a rectangle's centre in place while it is scaled about an anchor (0 to 1 on each axis).
CenteredScaleComponents centeredScale(double scale, double width, double height, double anchorX, double anchorY);

}  // namespace quellio::MotionGeometry
