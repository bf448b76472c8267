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
        if (!pending_.isPending()) pending_.start(0, [this] { changed_.send(); });
    }

    /// Sends the pending notification, if there is one, without waiting for the event loop.
    void flush() {
        if (!pending_.isPending()) return;
        pending_.cancel();
        changed_.send();
    }

private:
    Signal<> changed_;
    DelayedCall pending_;
};

}  // namespace quellio
