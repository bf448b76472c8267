/*
 * Polls a condition against a monotonic deadline, doing the registered work between two looks.
 */
#include "Support/Core/Wait.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "TovrelCore/Base/Date.h"

namespace quellio {
namespace {

using namespace std::chrono_literals;

std::function<void()> workWhileWaiting;

}  // namespace

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const double deadline = monotonicSeconds() + seconds;
    // Pauses grow 0, 1, 2 and so on up to 5 ms. The condition is asked before the deadline, so at
    // least once.
    for (auto pause = 0ms; !condition(); pause = std::min(pause + 1ms, 5ms)) {
        if (monotonicSeconds() > deadline) return false;
        std::this_thread::sleep_for(pause);
        if (workWhileWaiting) workWhileWaiting();
    }
    return true;
}

void setWorkWhileWaiting(std::function<void()> work) {
    workWhileWaiting = std::move(work);
}

}  // namespace quellio
