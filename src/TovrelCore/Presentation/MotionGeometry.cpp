#include "TovrelCore/Presentation/MotionGeometry.h"

#include <cmath>

namespace quellio::MotionGeometry {

CenteredScaleComponents centeredScale(double scale, double width, double height, double anchorX, double anchorY) {
    const bool isDrawable = width > 0 && height > 0 && std::isfinite(scale);
    if (!isDrawable) return {};
    return {.scale = scale, .tx = (1 - scale) * width * (0.5 - anchorX), .ty = (1 - scale) * height * (0.5 - anchorY)};
}

}  // namespace quellio::MotionGeometry
