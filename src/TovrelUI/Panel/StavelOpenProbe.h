#pragma once

#include <functional>

#include <QObject>

#include "TovrelPlatform/Async/DelayedCall.h"

class QWidget;

namespace quellio {

/// Both are counted from the start of `StavelPanelController::show`.
struct StavelOpenTiming {
    double showMilliseconds = 0;
    double firstCommitMilliseconds = 0;

    bool operator==(const StavelOpenTiming&) const = default;
};

/// Measures and logs how long the card panel takes to open: until `show()` returns, and until its first frame has been
/// painted and the X server has taken it. Main thread only.
class StavelOpenProbe : public QObject {
public:
    explicit StavelOpenProbe(QWidget& window);

    /// Called once for each opening that was not cancelled.
    std::function<void(const StavelOpenTiming&)> onMeasured;

    void begin();
    void showReturned();
    void cancel();

private:
    enum class Phase { idle, opening, waitingForFirstFrame };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void firstCommit();

    Phase phase_ = Phase::idle;
    double startedAt_ = 0;
    double showReturnedAt_ = 0;
    DelayedCall afterPainting_;
};

}  // namespace quellio
