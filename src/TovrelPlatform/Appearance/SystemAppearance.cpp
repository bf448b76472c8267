/*
 * Keeps one shared appearance up to date and tells observers when it differs from before. Changes
 * on the desktop and calls of `setOverride` both end in `refresh`; the static functions merely
 * forward to the one follower, which is made on first use.
 */
#include "TovrelPlatform/Appearance/SystemAppearance.h"

#include <QCoreApplication>

#include "TovrelPlatform/Appearance/DesktopAppearance.h"

namespace quellio {
namespace {

class AppearanceFollower : public QObject {
public:
    static AppearanceFollower& shared() {
        // The application object must exist before the first call, as it becomes the parent that
        // deletes the follower.
        static auto* follower = new AppearanceFollower;  // owned by the application
        return *follower;
    }

    const SystemAppearance& current() const { return current_; }

    void setOverride(std::optional<SystemAppearance> appearance) {
        override_ = std::move(appearance);
        refresh();
    }

    Signal<> changed;

private:
    AppearanceFollower() : QObject(QCoreApplication::instance()) {}

    void refresh() {
        const SystemAppearance appearance = override_.value_or(desktop_.read());
        // The new value is stored before the signal goes out, so an observer that calls
        // `current()` sees it.
        if (std::exchange(current_, appearance) != appearance) changed.send();
    }

    DesktopAppearance desktop_{QDBusConnection::sessionBus(), [this] { refresh(); }};
    std::optional<SystemAppearance> override_;
    // Must stay below `desktop_`, because members are initialised in order and this one reads it.
    SystemAppearance current_ = desktop_.read();
};

}  // namespace

const SystemAppearance& SystemAppearance::current() {
    return AppearanceFollower::shared().current();
}

Subscription SystemAppearance::observe(std::function<void()> onChanged) {
    return AppearanceFollower::shared().changed.connect(std::move(onChanged));
}

void SystemAppearance::setOverride(std::optional<SystemAppearance> appearance) {
    AppearanceFollower::shared().setOverride(std::move(appearance));
}

}  // namespace quellio
