/*
 * A timer on the main thread stores the time of each beat in an atomic, and a second thread
 * compares that beat with the clock at every tick. A hang is reported twice through `onHang_`:
 * once when it reaches the threshold, and again when a newer beat arrives. The thread holds the
 * mutex while it reports, so the destructor waits for a running callback.
 */
#include "TovrelPlatform/Diagnostics/MainLoopWatchdog.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include <QTimer>

#include "TovrelCore/Base/Date.h"
#include "TovrelPlatform/Diagnostics/FatalSignalRecorder.h"

namespace quellio {
namespace {

constexpr double kHeartbeatSeconds = 0.25;
constexpr auto kWatchdogTick = std::chrono::milliseconds(250);
/// A watchdog that wakes this late was itself stopped, with the whole process or the machine.
constexpr double kSuspendedGapSeconds = 2;

}  // namespace

MainLoopWatchdog::MainLoopWatchdog(double hangThreshold, std::function<void(const Hang&)> onHang)
    : hangThreshold_(hangThreshold), onHang_(std::move(onHang)), heartbeat_(std::make_unique<QTimer>()) {
    // Watched from the first beat on: the rest of the launch, before the loop runs, is no hang.
    QObject::connect(heartbeat_.get(), &QTimer::timeout, [this] { lastHeartbeat_ = monotonicSeconds(); });
    heartbeat_->start(static_cast<int>(kHeartbeatSeconds * 1000));
    // Started last, so that the thread finds the other members built.
    thread_ = std::thread([this] { watch(); });
}

MainLoopWatchdog::~MainLoopWatchdog() {
    {
        const std::lock_guard lock(mutex_);
        isStopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MainLoopWatchdog::watch() {
    struct Blocked {
        double heartbeatBefore;
        double since;
        std::string stack;
    };
    std::optional<Blocked> blocked;
    double previousTick = monotonicSeconds();
    double forgivenAt = previousTick;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kWatchdogTick, [this] { return isStopping_; })) {
        const double now = monotonicSeconds();
        // After a stop of 10 s the gap exceeds 2 s, and blocked time counts from this waking, not
        // from the old beat.
        if (now - previousTick > kSuspendedGapSeconds) forgivenAt = now;
        previousTick = now;
        const double heartbeat = lastHeartbeat_.load();
        if (blocked && heartbeat > blocked->heartbeatBefore) {
            onHang_({.beganAt = Date::now().secondsSince1970 - (now - blocked->since),
                     .seconds = heartbeat - blocked->heartbeatBefore,
                     .stack = blocked->stack,
                     .isOver = true});
            blocked.reset();
        } else if (!blocked && heartbeat > 0 && now - std::max(heartbeat, forgivenAt) >= hangThreshold_) {
            const double since = std::max(heartbeat, forgivenAt);
            blocked = Blocked{heartbeat, since, FatalSignalRecorder::sampleMainThread()};
            onHang_({.beganAt = Date::now().secondsSince1970 - (now - since),
                     .seconds = now - since,
                     .stack = blocked->stack,
                     .isOver = false});
        }
    }
}

}  // namespace quellio
