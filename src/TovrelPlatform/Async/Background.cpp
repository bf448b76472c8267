#include "TovrelPlatform/Async/Background.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QThreadPool>

#include "TovrelCore/Base/Log.h"

namespace quellio {
namespace {

constexpr Logger kLog("diagnostics");
// Two recognition jobs can each hold a worker for seconds; thumbnails must still get through.
constexpr int kLeastWorkers = 4;

// Not Qt's global pool: image scaling waits on that one, and would wait for ever from inside it.
QThreadPool& workers() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(kLeastWorkers, made->maxThreadCount()));
        qAddPostRoutine(waitForWorkers);
        return made;
    }();
    return *pool;
}

}  // namespace

void postToMainThread(std::function<void()> call) {
    if (auto* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
    }
}

void startOnWorker(std::function<void()> work) {
    workers().start([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            kLog.error("Background work failed: ", error.what());
        }
    });
}

void waitForWorkers() {
    workers().waitForDone();
}

}  // namespace quellio
