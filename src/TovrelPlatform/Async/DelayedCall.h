#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace quellio {

/// At most one call that waits for its time on the main thread. Starting again replaces it; destruction cancels it.
/// The call may restart or destroy its own `DelayedCall`.
class DelayedCall {
public:
    DelayedCall();
    ~DelayedCall();

    /// With zero seconds the call runs on the next turn of the event loop.
    void start(double seconds, std::function<void()> call);
    void cancel();
    bool isPending() const { return call_ != nullptr; }

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> call_;
};

}  // namespace quellio
