/*
 * Supplies the shared easing curve and a transform that scales a rectangle about its middle.
 */
#include "TovrelUI/Kit/TovrelMotion.h"

#include "TovrelCore/Presentation/MotionGeometry.h"

namespace quellio::TovrelMotion {

const QEasingCurve& timingCurve() {
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment({0.23, 1}, {0.32, 1}, {1, 1});
        return bezier;
    }();
    return curve;
}

QTransform centeredScaleTransform(qreal scale, const QRectF& bounds) {
    const auto [factor, tx, ty] = MotionGeometry::centeredScale(scale, bounds.width(), bounds.height(), 0, 0);
    // Scaling also moves the corner, which this undoes: at 0.5, a left of 100 becomes 50 and gets
    // 50 back.
    const QPointF shift = QPointF(tx, ty) + bounds.topLeft() * (1 - factor);
    return {factor, 0, 0, factor, shift.x(), shift.y()};
}

}  // namespace quellio::TovrelMotion
