#pragma once

#include <functional>

#include "TovrelCore/Base/Signal.h"

/// What happens to the user's desktop session. Main thread only; the callbacks come from the event loop.
namespace quellio::sessionEvents {

/// The machine has woken from sleep. Never called without a system bus.
[[nodiscard]] Subscription observeWake(std::function<void()> onWake);

/// We are asked to quit, by SIGTERM, SIGINT or SIGHUP. From the first call on, these no longer end the process at once.
/// A logout needs no observer: Qt answers the session manager by leaving the event loop.
[[nodiscard]] Subscription observeTerminationRequest(std::function<void()> onRequest);

}  // namespace quellio::sessionEvents
