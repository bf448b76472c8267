#include "Support/EventLoop.h"

#include <QCoreApplication>
#include <QEvent>

namespace quellio {

void drainEvents() {
    // One pass does not deliver what its own handlers post.
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace quellio
