#pragma once

#include <chrono>

namespace quellio {

using TransferClock = std::chrono::steady_clock;

/// A transfer of a selection, in either direction, is given up when the other side has done nothing by this time.
inline TransferClock::time_point nextTransferDeadline() {
    constexpr std::chrono::seconds kPatience{2};
    return TransferClock::now() + kPatience;
}

}  // namespace quellio
