#pragma once

#include <functional>

namespace quellio {

/// Long enough for a loaded machine; a test that passes never waits this long.
constexpr double kPatienceSeconds = 30;

/// Asks `condition` again and again until it holds, and says whether it did in time. In a test with an application,
/// the event loop runs in between.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, double seconds = kPatienceSeconds);

/// What `waitUntil` does between two looks, besides pausing.
void setWorkWhileWaiting(std::function<void()> work);

}  // namespace quellio
