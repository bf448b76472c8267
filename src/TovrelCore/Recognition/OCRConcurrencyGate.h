#pragma once

#include <deque>
#include <functional>

namespace quellio {

/// Lets a fixed number of recognitions run at once. A freed slot goes to the oldest waiting job for a fresh capture,
/// and only then to the backlog. For use on one thread.
class OCRConcurrencyGate {
public:
    explicit OCRConcurrencyGate(int maxConcurrent) : maxConcurrent_(maxConcurrent) {}

    /// Calls `start` now or when its turn comes. The job then holds a slot until it calls `release`.
    void acquire(bool live, std::function<void()> start);
    void release();

    /// The jobs that are waiting will never start.
    void cancelWaiters() { waiters_.clear(); }

private:
    struct Waiter {
        bool live;
        std::function<void()> start;
    };

    int maxConcurrent_;
    int active_ = 0;
    std::deque<Waiter> waiters_;
};

}  // namespace quellio
