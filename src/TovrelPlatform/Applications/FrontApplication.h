#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {

/// An application, seen through one of its windows.
struct RunningApplication {
    /// Absent, and the name empty, when the window does not say whose it is.
    std::optional<std::string> bundleID;
    std::string name;
    ApplicationKind kind = ApplicationKind::ordinary;
    /// A client whose process is unknown, a remote one for instance, gets a negative number of its own.
    std::int32_t processID = 0;
    std::uint32_t window = 0;

    bool operator==(const RunningApplication&) const = default;
};

/// The application whose window is active. Our own overlays never are: while one has the keyboard, the application
/// behind it stays in front. Main thread only.
namespace frontApplication {

std::optional<RunningApplication> current();
/// The same as the window manager last announced it, which asks the server nothing while its word holds: for the
/// moment one of our shortcuts is pressed, whose key comes after every announcement made before it.
std::optional<RunningApplication> announced();
/// Calls back when another window, of the same application or of another, has come to the front.
[[nodiscard]] Subscription observe(std::function<void(const RunningApplication&)> onActivated);
/// Brings the application's window to the front and gives it the keyboard; false when the window is gone.
bool activate(const RunningApplication& application);

/// Runs a call, while it lives, once the window manager has let go of a window: it calls another window active, or the
/// window has gone and the manager has taken the keyboard back, having no other window to give it to (a manager may go
/// on calling the gone window active then). A manager hands the keyboard on from a window that goes away only when it
/// hears of it, and so takes it from whatever had it meanwhile.
class AfterLeavingFront {
public:
    /// At once when the window is not the active one, or no manager says which is; else at the latest after `timeout`
    /// seconds.
    AfterLeavingFront(std::uint32_t window, double timeout, std::function<void()> call);
    AfterLeavingFront(const AfterLeavingFront&) = delete;
    AfterLeavingFront& operator=(const AfterLeavingFront&) = delete;

private:
    void runUnlessStillActive();
    void run();

    std::uint32_t window_;
    std::function<void()> call_;
    Subscription activeWindow_;
    /// The manager announces nothing when it takes the keyboard back, so that is looked for now and then.
    DelayedCall nextLook_;
    DelayedCall deadline_;
};

}  // namespace frontApplication
}  // namespace quellio
