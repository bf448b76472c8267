/*
 * Times one opening at a time and reports it after the first frame. The caller runs begin(), shows
 * the window, then calls showReturned(); a paint event of the window schedules firstCommit(),
 * which logs both times and ends the run. The shared phase keeps paints outside a run from being
 * measured.
 */
#include "TovrelUI/Panel/StavelOpenProbe.h"

#include <QEvent>
#include <QWidget>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {
namespace {

constexpr Logger kLog("stavel-open");
constexpr double kMillisecondsPerSecond = 1000;

std::string withOneDecimal(double value) {
    return fromQt(QString::number(value, 'f', 1));
}

}  // namespace

StavelOpenProbe::StavelOpenProbe(QWidget& window) {
    window.installEventFilter(this);
}

void StavelOpenProbe::begin() {
    // Drops a callback still pending from an earlier opening, which would otherwise end the new
    // run too soon.
    cancel();
    startedAt_ = monotonicSeconds();
    phase_ = Phase::opening;
}

void StavelOpenProbe::showReturned() {
    // Does nothing after cancel(), so an abandoned opening is not revived.
    if (phase_ != Phase::opening) return;
    showReturnedAt_ = monotonicSeconds();
    phase_ = Phase::waitingForFirstFrame;
}

void StavelOpenProbe::cancel() {
    afterPainting_.cancel();
    phase_ = Phase::idle;
}

bool StavelOpenProbe::eventFilter(QObject*, QEvent* event) {
    // The window's children are painted, and the frame is sent, only after the window's own paint event.
    if (event->type() == QEvent::Paint && phase_ != Phase::idle && !afterPainting_.isPending()) {
        afterPainting_.start(0, [this] { firstCommit(); });
    }
    return false;
}

void StavelOpenProbe::firstCommit() {
    // Must precede the clock reading below, or the server's share would be missing from the
    // result.
    waitForDisplayServer();
    phase_ = Phase::idle;
    const StavelOpenTiming timing{
        .showMilliseconds = (showReturnedAt_ - startedAt_) * kMillisecondsPerSecond,
        .firstCommitMilliseconds = (monotonicSeconds() - startedAt_) * kMillisecondsPerSecond};
    kLog.info("Stavel open: show() ", withOneDecimal(timing.showMilliseconds), " ms, first frame committed ",
              withOneDecimal(timing.firstCommitMilliseconds), " ms");
    if (onMeasured) onMeasured(timing);
}

}  // namespace quellio
