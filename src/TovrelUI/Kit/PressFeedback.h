#pragma once

#include <functional>

#include <QRectF>

#include "TovrelUI/Kit/AnimatedValue.h"

class QPainter;

namespace quellio {

/// How far something shrinks and dims while it is held down. Under reduced motion it only dims.
struct StavelPressButtonStyle {
    qreal pressedScale = 0.96;
    qreal pressedOpacity = 0.88;
    qreal reducedMotionOpacity = pressedOpacity;
};

/// The animated pressed look of a button or a card.
class PressFeedback {
public:
    PressFeedback(StavelPressButtonStyle style, const std::function<void()>& onChange);

    bool isPressed() const { return isPressed_; }
    /// Neither scaled nor dimmed, even on the way back from a press.
    bool isAtRest() const { return scale_.value() == 1 && opacity_.value() == 1; }
    void setPressed(bool pressed, bool reduceMotion);
    /// Back to rest without animation.
    void reset();

    /// Scales and dims whatever the painter draws from now on.
    void apply(QPainter& painter, const QRectF& bounds) const;

private:
    StavelPressButtonStyle style_;
    bool isPressed_ = false;
    AnimatedValue<qreal> scale_;
    AnimatedValue<qreal> opacity_;
};

}  // namespace quellio
