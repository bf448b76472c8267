#include "TovrelPlatform/Async/DelayedCall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <QTimer>

namespace quellio {

DelayedCall::DelayedCall() = default;
DelayedCall::~DelayedCall() = default;

void DelayedCall::start(double seconds, std::function<void()> call) {
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->callOnTimeout([this] { std::exchange(call_, nullptr)(); });
    }
    call_ = std::move(call);
    constexpr double kLongestWait = std::numeric_limits<int>::max();
    timer_->start(static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, kLongestWait)));
}

void DelayedCall::cancel() {
    if (timer_) timer_->stop();
    call_ = nullptr;
}

}  // namespace quellio
