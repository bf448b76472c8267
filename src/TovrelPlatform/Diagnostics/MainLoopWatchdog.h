#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

class QTimer;

namespace quellio {

/// Notes a main loop that stayed blocked: a timer on the main thread beats, and a thread of its own looks at the
/// beat four times a second. A loop that was suspended with the whole process or the machine is no hang.
///
/// Made and destroyed on the main thread, which must run a Qt event loop; `onHang` is called on the watchdog's thread.
class MainLoopWatchdog {
public:
    struct Hang {
        /// Seconds since 1970.
        double beganAt = 0;
        double seconds = 0;
        /// The main thread's stack, sampled when the hang began.
        std::string_view stack;
        /// False when the hang has lasted the threshold, so that one that never ends is still known; true once the
        /// loop runs again.
        bool isOver = false;
    };

    MainLoopWatchdog(double hangThreshold, std::function<void(const Hang&)> onHang);
    /// Stops the thread and waits for it.
    ~MainLoopWatchdog();
    MainLoopWatchdog(const MainLoopWatchdog&) = delete;
    MainLoopWatchdog& operator=(const MainLoopWatchdog&) = delete;

    /// From the main loop's first turn on.
    bool hasSeenMainLoop() const { return lastHeartbeat_ > 0; }

private:
    void watch();

    const double hangThreshold_;
    const std::function<void(const Hang&)> onHang_;
    /// 0 until the main loop has run once.
    std::atomic<double> lastHeartbeat_{0};
    std::unique_ptr<QTimer> heartbeat_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool isStopping_ = false;
    std::thread thread_;
};

}  // namespace quellio
