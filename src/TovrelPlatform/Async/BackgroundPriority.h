#pragma once

#include <future>

namespace quellio {

/// For good: without privileges a thread's priority cannot be raised again.
void lowerThreadPriority();

/// Waits for `work`, which yields the processor to whatever the user is doing. For use on a worker: it runs on a thread
/// that ends with it, so that the worker keeps its own priority.
template <typename Work>
auto atBackgroundPriority(const Work& work) {
    const auto yieldingWork = [&] {
        lowerThreadPriority();
        return work();
    };
    return std::async(std::launch::async, yieldingWork).get();
}

}  // namespace quellio
