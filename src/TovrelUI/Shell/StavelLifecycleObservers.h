#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QRect>

#include "TovrelCore/Base/Signal.h"

class QObject;

namespace quellio {

class AppModel;
class StavelPanelController;

/// Follows the machine's sleep and the screens on behalf of the card panel: after waking, a timed pause that has run
/// out ends; when screens come, go or change, the panel fits its screen again. Main thread only.
class StavelLifecycleObservers {
public:
    using FrameProvider = std::function<std::optional<QRect>()>;

    StavelLifecycleObservers();
    ~StavelLifecycleObservers();
    StavelLifecycleObservers(const StavelLifecycleObservers&) = delete;
    StavelLifecycleObservers& operator=(const StavelLifecycleObservers&) = delete;

    /// Replaces what was installed before. Model and controller must outlive the observers, or `stop` must come first.
    void install(AppModel& model, StavelPanelController& stavelController, std::function<void()> onWakeExtra,
                 FrameProvider visibleFrameProvider = {});
    void stop();

    /// What the desktop reports, for whoever stands in for it.
    void handleWake();
    void handleScreenParametersChanged();

private:
    void watchScreen(class QScreen& screen);

    AppModel* model_ = nullptr;
    StavelPanelController* stavelController_ = nullptr;
    std::function<void()> onWakeExtra_;
    FrameProvider visibleFrameProvider_;
    Subscription didWakeObserver_;
    /// Parent of the connections to the screens; none while stopped.
    std::unique_ptr<QObject> screenParametersObserver_;
};

}  // namespace quellio
