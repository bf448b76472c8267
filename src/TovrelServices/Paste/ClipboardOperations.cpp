/*
 * Delays a step through a one-shot precise Qt timer, raising a negative delay such as -5 ms to 0.
 */
#include "TovrelServices/Paste/ClipboardOperations.h"

#include <algorithm>

#include <QTimer>

namespace quellio::ClipboardOperations {

void schedule(std::chrono::milliseconds delay, std::function<void()> step) {
    QTimer::singleShot(std::max(delay, std::chrono::milliseconds::zero()), Qt::PreciseTimer, std::move(step));
}

}  // namespace quellio::ClipboardOperations
