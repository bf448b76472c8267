#include "TovrelCore/Recognition/OCRConcurrencyGate.h"

#include <algorithm>

namespace quellio {

void OCRConcurrencyGate::acquire(bool live, std::function<void()> start) {
    if (active_ >= maxConcurrent_) return waiters_.push_back({live, std::move(start)});
    ++active_;
    start();
}

void OCRConcurrencyGate::release() {
    if (waiters_.empty()) {
        active_ = std::max(active_ - 1, 0);
        return;
    }
    auto next = std::ranges::find_if(waiters_, &Waiter::live);
    if (next == waiters_.end()) next = waiters_.begin();
    const std::function<void()> start = std::move(next->start);
    waiters_.erase(next);
    start();
}

}  // namespace quellio
