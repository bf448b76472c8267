#pragma once

#include <QEasingCurve>
#include <QRectF>
#include <QTransform>

/// The program's one way of moving: a curve that starts fast and settles softly. `AnimatedValue` follows it.
namespace quellio::TovrelMotion {

/// Seconds that feedback to the pointer takes.
inline constexpr qreal kFeedbackDuration = 0.12;

const QEasingCurve& timingCurve();

/// Scales about the middle of `bounds`. The identity for empty bounds or a scale that is not finite.
QTransform centeredScaleTransform(qreal scale, const QRectF& bounds);

}  // namespace quellio::TovrelMotion
