/*
 * Moves a number or a colour from what is shown now to a target, by running a timer from 0 to 1
 * and bending its time through the timing curve. Both the jump in `set` and the steps of the timer
 * end in `show`, the one place that stores a new value and reports it.
 */
#include "TovrelUI/Kit/AnimatedValue.h"

#include <cmath>

#include <QSignalBlocker>
#include <QVariantAnimation>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/Colors.h"

namespace quellio {
namespace {

qreal between(qreal from, qreal to, qreal fraction) {
    return std::lerp(from, to, fraction);
}

QColor between(const QColor& from, const QColor& to, qreal fraction) {
    return blended(from, to, fraction);
}

}  // namespace

template <typename Value>
AnimatedValue<Value>::AnimatedValue(Value initial, std::function<void()> onChange)
    : start_(initial), value_(initial), target_(initial), onChange_(std::move(onChange)) {}

template <typename Value>
AnimatedValue<Value>::~AnimatedValue() = default;

template <typename Value>
bool AnimatedValue<Value>::isAnimating() const {
    return progress_ && progress_->state() == QAbstractAnimation::Running;
}

template <typename Value>
void AnimatedValue<Value>::set(const Value& value) {
    if (progress_) progress_->stop();
    target_ = value;
    show(value);
}

template <typename Value>
void AnimatedValue<Value>::animateTo(const Value& target, qreal seconds) {
    // Asking again for the target already being approached lets that run go on instead of
    // restarting it.
    if (target == target_) return;
    if (!progress_) {
        progress_ = std::make_unique<QVariantAnimation>();
        progress_->setStartValue(0.0);
        progress_->setEndValue(1.0);
        QObject::connect(progress_.get(), &QVariantAnimation::valueChanged, [this](const QVariant& elapsed) {
            const qreal time = elapsed.toReal();
            // The last step shows `target_` itself, so that no rounding in the mix keeps the value
            // from equalling it.
            show(time < 1 ? between(start_, target_, TovrelMotion::timingCurve().valueForProgress(time)) : target_);
        });
    }
    {
        // Rewinding can emit `valueChanged`, which would flash the old start value before `start_`
        // is replaced below.
        const QSignalBlocker whileRewinding(progress_.get());
        progress_->stop();
        progress_->setDuration(std::max(1, qRound(seconds * 1000)));
        progress_->setCurrentTime(0);
    }
    // A move from 0 to 1 that is turned back at 0.4 starts from 0.4, without a jump.
    start_ = value_;
    target_ = target;
    progress_->start();
}

template <typename Value>
void AnimatedValue<Value>::animateUnlessMotionIsReduced(const Value& target, qreal seconds) {
    if (SystemAppearance::current().reduceMotion) {
        set(target);
    } else {
        animateTo(target, seconds);
    }
}

template <typename Value>
void AnimatedValue<Value>::show(const Value& value) {
    if (value == value_) return;
    value_ = value;
    if (onChange_) onChange_();
}

template class AnimatedValue<qreal>;
template class AnimatedValue<QColor>;

}  // namespace quellio
