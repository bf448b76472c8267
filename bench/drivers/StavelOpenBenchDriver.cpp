#include "StavelOpenBenchDriver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QRect>

#include "StavelBenchSupport.h"
#include "TovrelCore/Base/DeviceName.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelOpenProbe.h"
#include "TovrelUI/Panel/StavelPanelController.h"

namespace quellio::StavelOpenBenchDriver {
namespace {

using namespace StavelBenchSupport;

constexpr double kProbeTimeout = 3;
constexpr double kPause = 0.05;
constexpr QRect kOffscreenFrame(-20'000, -20'000, 2560, 1440);

/// Measures a bare window as the panel's probe measures the panel: from `show()` to the first paint, whatever Qt does
/// in that turn, and the X server's answer.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget& window) { window.installEventFilter(this); }

    void begin() {
        startedAt_ = monotonicSeconds();
        isWaiting_ = true;
        milliseconds.reset();
    }

    std::optional<double> milliseconds;

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && std::exchange(isWaiting_, false)) {
            afterPainting_.start(0, [this] {
                waitForDisplayServer();
                milliseconds = (monotonicSeconds() - startedAt_) * 1000;
            });
        }
        return false;
    }

    double startedAt_ = 0;
    bool isWaiting_ = false;
    DelayedCall afterPainting_;
};

/// Runs the event loop until `isDone` or the probe's time is up.
void waitUntil(const std::function<bool()>& isDone) {
    const double deadline = monotonicSeconds() + kProbeTimeout;
    while (!isDone() && monotonicSeconds() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
}

Report measure(AppModel& model, TovrelStore& store, int opens, bool changeBetweenOpens) {
    // Outside every screen, where nobody sees it open.
    const QRect screen = kOffscreenFrame;
    StavelPanelController controller(model, {.fullKeyboardAccessEnabled = [] { return false; },
                                             .visibleFrameOverride = [screen] { return screen; }});
    controller.prewarmLayout();
    std::optional<StavelOpenTiming> box;
    controller.openProbe().onMeasured = [&](const StavelOpenTiming& timing) { box = timing; };

    OverlayWindow bare(OverlayRole::panel);
    bare.setGeometry(StavelPanelController::clampedFrame(screen, model.settings().panelHeight));
    bare.winId();  // as the prewarm made the panel's, so that neither first opening creates a window
    FirstFrameProbe bareProbe(bare);

    const auto openOnce = [&] {
        box.reset();
        controller.show();
        waitUntil([&] { return box.has_value(); });
        const std::optional<StavelOpenTiming> timing = box;
        controller.hide();
        runEventLoopFor(kPause);
        return timing;
    };
    const auto openBareOnce = [&] {
        bareProbe.begin();
        bare.show();
        waitUntil([&] { return bareProbe.milliseconds.has_value(); });
        const std::optional<double> milliseconds = bareProbe.milliseconds;
        bare.hide();
        runEventLoopFor(kPause);
        return milliseconds;
    };

    Report report;
    if (const std::optional<StavelOpenTiming> first = openOnce()) {
        report.firstShowMs = first->showMilliseconds;
        report.firstCommitMs = first->firstCommitMilliseconds;
    }
    report.bareFirstCommitMs = openBareOnce().value_or(0);
    report.footprintAfterFirstBytes = footprintBytes();

    std::vector<double> showTimes;
    std::vector<double> commitTimes;
    std::vector<double> bareTimes;
    std::vector<double> captureTimes;
    for (int index = 0; index < opens; ++index) {
        if (changeBetweenOpens) {
            const ClipItem clip = arrivingClip(index);
            captureTimes.push_back(millisecondsOf([&] { model.handleCapturedItem(clip, Date::now()); }));
        }
        if (const std::optional<StavelOpenTiming> timing = openOnce()) {
            showTimes.push_back(timing->showMilliseconds);
            commitTimes.push_back(timing->firstCommitMilliseconds);
        }
        if (const std::optional<double> milliseconds = openBareOnce()) bareTimes.push_back(*milliseconds);
    }
    controller.hide();
    report.footprintAfterLastBytes = footprintBytes();

    // The store's share of a capture, on clips that the model never loads.
    std::vector<double> storeTimes;
    for (int index = 0; changeBetweenOpens && index < opens; ++index) {
        const ClipItem clip = arrivingClip(opens + index);
        storeTimes.push_back(millisecondsOf([&] { store.saveCapturedItem(clip); }));
    }

    for (std::vector<double>* list : {&showTimes, &commitTimes, &bareTimes, &captureTimes, &storeTimes}) {
        std::ranges::sort(*list);
    }
    report.itemCount = static_cast<int>(model.items()->size());
    report.opens = static_cast<int>(showTimes.size());
    report.showMedianMs = percentile(showTimes, 0.5);
    report.showP95Ms = percentile(showTimes, 0.95);
    report.commitMedianMs = percentile(commitTimes, 0.5);
    report.commitP95Ms = percentile(commitTimes, 0.95);
    report.bareCommitMedianMs = percentile(bareTimes, 0.5);
    report.bareCommitP95Ms = percentile(bareTimes, 0.95);
    report.captureMedianMs = percentile(captureTimes, 0.5);
    report.captureP95Ms = percentile(captureTimes, 0.95);
    report.captureStoreMedianMs = percentile(storeTimes, 0.5);
    return report;
}

}  // namespace

ClipItem arrivingClip(int index) {
    // The synthetic history lies around a fixed day that may still be to come: "now" alone could sort it behind.
    const Date createdAt = std::max(Date::now(), referenceDate) + 1;
    return ClipItem{.id = Uuid::random(),
                    .plainText = "Arrived while hidden " + std::to_string(index),
                    .sourceAppName = "Notes",
                    .deviceName = localDeviceName(),
                    .createdAt = createdAt}
        .withComputedHash();
}

Report run(std::size_t itemCount, int opens, bool changeBetweenOpens) {
    Report report;
    withModel(itemCount,
              [&](AppModel& model, TovrelStore& store) { report = measure(model, store, opens, changeBetweenOpens); });
    return report;
}

}  // namespace quellio::StavelOpenBenchDriver
