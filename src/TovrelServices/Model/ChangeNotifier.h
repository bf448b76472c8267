#pragma once

#include <functional>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {

/// Folds any number of changes into one notification on the next turn of the event loop, so that no observer sees a
/// command half done. Main thread only.
class ChangeNotifier {
public:
    Subscription observe(std::function<void()> onChange) { return changed_.connect(std::move(onChange)); }

    void post() {
        if (!pending_.isPending() || isHeldBack_) {
            isHeldBack_ = false;
            pending_.start(0, [this] { changed_.send(); });
        }
    }

    /// Whether a notification waits to go out.
    bool isPending() const { return pending_.isPending(); }

    /// Sends the pending notification, if there is one, without waiting for the event loop.
    void flush() {
        if (!pending_.isPending()) return;
        pending_.cancel();
        isHeldBack_ = false;
        changed_.send();
    }

    /// Lets the pending notification wait for up to `seconds`: it goes out at `flush()`, with the next change's, or
    /// then.
    void holdBack(double seconds) {
        if (!pending_.isPending()) return;
        isHeldBack_ = true;
        pending_.start(seconds, [this] {
            isHeldBack_ = false;
            changed_.send();
        });
    }

private:
    Signal<> changed_;
    DelayedCall pending_;
    bool isHeldBack_ = false;
};

}  // namespace quellio
