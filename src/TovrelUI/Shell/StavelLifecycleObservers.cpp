/*
 * Ties the wake signal and Qt's screen signals to the model and the panel controller for as long
 * as an installation lasts. The screen connections share one QObject as their context, so
 * destroying that object cuts them together. The two handlers check for what `stop` has cleared,
 * so calling them while stopped does nothing.
 */
#include "TovrelUI/Shell/StavelLifecycleObservers.h"

#include <QGuiApplication>
#include <QScreen>

#include "TovrelPlatform/Session/SessionEvents.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Panel/StavelPanelController.h"

namespace quellio {

StavelLifecycleObservers::StavelLifecycleObservers() = default;

StavelLifecycleObservers::~StavelLifecycleObservers() {
    stop();
}

void StavelLifecycleObservers::install(AppModel& model, StavelPanelController& stavelController,
                                       std::function<void()> onWakeExtra, FrameProvider visibleFrameProvider) {
    stop();
    model_ = &model;
    stavelController_ = &stavelController;
    onWakeExtra_ = std::move(onWakeExtra);
    visibleFrameProvider_ = std::move(visibleFrameProvider);

    didWakeObserver_ = sessionEvents::observeWake([this] { handleWake(); });
    screenParametersObserver_ = std::make_unique<QObject>();
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, screenParametersObserver_.get(), [this](QScreen* screen) {
        watchScreen(*screen);
        handleScreenParametersChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, screenParametersObserver_.get(),
                     [this] { handleScreenParametersChanged(); });
    // screenAdded does not report the screens that are already there, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(*screen);
}

void StavelLifecycleObservers::watchScreen(QScreen& screen) {
    const auto changed = [this] { handleScreenParametersChanged(); };
    // Qt drops these connections when either the screen or the context object is destroyed, so a
    // removed screen needs no clean-up of its own.
    QObject::connect(&screen, &QScreen::geometryChanged, screenParametersObserver_.get(), changed);
    QObject::connect(&screen, &QScreen::availableGeometryChanged, screenParametersObserver_.get(), changed);
}

void StavelLifecycleObservers::stop() {
    didWakeObserver_.reset();
    screenParametersObserver_.reset();
    model_ = nullptr;
    stavelController_ = nullptr;
    onWakeExtra_ = nullptr;
    visibleFrameProvider_ = nullptr;
}

void StavelLifecycleObservers::handleWake() {
    if (model_) {
        model_->syncPauseStateOnWake(Date::now());
        model_->refreshAccessibilityAccess();
    }
    // The call goes through a copy, since the callback may lead to `stop` or `install`, which
    // would destroy the stored function while it runs.
    if (const auto extra = onWakeExtra_) extra();
}

void StavelLifecycleObservers::handleScreenParametersChanged() {
    if (!stavelController_) return;
    stavelController_->reclampToScreenParameters(visibleFrameProvider_ ? visibleFrameProvider_() : std::nullopt);
}

}  // namespace quellio
