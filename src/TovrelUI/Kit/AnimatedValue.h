#pragma once

#include <functional>
#include <memory>

#include <QColor>

#include "TovrelUI/Kit/TovrelMotion.h"

class QVariantAnimation;

namespace quellio {

/// A number (`qreal`) or a colour (`QColor`) that moves to its target along the timing curve, always from the value on
/// screen. `onChange` runs whenever the value changes, usually to ask for a repaint.
template <typename Value>
class AnimatedValue {
public:
    AnimatedValue(Value initial, std::function<void()> onChange);
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;
    ~AnimatedValue();

    /// What to paint now.
    const Value& value() const { return value_; }
    const Value& target() const { return target_; }
    bool isAnimating() const;

    /// Takes the value at once, ending any animation.
    void set(const Value& value);
    /// Animates even under reduced motion: for the fades that stand in for movement there.
    void animateTo(const Value& target, qreal seconds = TovrelMotion::kFeedbackDuration);
    /// Animates, or takes the value at once when the person has asked for reduced motion.
    void animateUnlessMotionIsReduced(const Value& target, qreal seconds = TovrelMotion::kFeedbackDuration);

private:
    void show(const Value& value);

    Value start_;
    Value value_;
    Value target_;
    std::function<void()> onChange_;
    std::unique_ptr<QVariantAnimation> progress_;  // made on first use: most values never move
};

extern template class AnimatedValue<qreal>;
extern template class AnimatedValue<QColor>;

}  // namespace quellio
