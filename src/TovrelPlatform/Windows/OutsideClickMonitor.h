#pragma once

#include <functional>
#include <memory>

namespace quellio {

/// While it lives, reports left and right button presses outside this program's windows. The click still reaches its
/// target. The callback may destroy the monitor. Main thread only.
class OutsideClickMonitor {
public:
    explicit OutsideClickMonitor(std::function<void()> onClick);
    ~OutsideClickMonitor();

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace quellio
