/*
 * Turns a pressed flag into a scale and an opacity that move between 1 and the style's values, and
 * puts both onto the owner's painter when it paints.
 */
#include "TovrelUI/Kit/PressFeedback.h"

#include <QPainter>

namespace quellio {

PressFeedback::PressFeedback(StavelPressButtonStyle style, const std::function<void()>& onChange)
    : style_(style), scale_(1, onChange), opacity_(1, onChange) {}

void PressFeedback::setPressed(bool pressed, bool reduceMotion) {
    if (pressed == isPressed_) return;
    isPressed_ = pressed;
    if (reduceMotion) {
        // Set at once, in case the scale was still moving when reduced motion came on.
        scale_.set(1);
        opacity_.animateTo(pressed ? style_.reducedMotionOpacity : 1);
    } else {
        scale_.animateTo(pressed ? style_.pressedScale : 1);
        opacity_.animateTo(pressed ? style_.pressedOpacity : 1);
    }
}

void PressFeedback::reset() {
    isPressed_ = false;
    scale_.set(1);
    opacity_.set(1);
}

void PressFeedback::apply(QPainter& painter, const QRectF& bounds) const {
    painter.setTransform(TovrelMotion::centeredScaleTransform(scale_.value(), bounds), true);
    // Multiplied, so that a painter already at 0.5 goes to 0.44 under a pressed opacity of 0.88.
    painter.setOpacity(painter.opacity() * opacity_.value());
}

}  // namespace quellio
