#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace quellio {

/// Ties results of background work to an owner on the main thread: once the scope is cancelled or destroyed, what was
/// started in it is no longer delivered, and what has not begun is not run.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    /// Work started afterwards is delivered again.
    void cancel() { token_ = std::make_shared<bool>(); }
    /// Expires when the scope is cancelled or destroyed. Long work may look at it to stop early.
    std::weak_ptr<void> token() const { return token_; }

private:
    std::shared_ptr<void> token_ = std::make_shared<bool>();
};

/// Runs `call` on a later turn of the main thread's event loop. Safe on any thread.
void postToMainThread(std::function<void()> call);
/// Runs `work` on a worker thread. An exception that escapes it is logged.
void startOnWorker(std::function<void()> work);
/// Blocks until the workers have nothing left to do.
void waitForWorkers();

/// Runs `work` on a worker thread and hands its result to `completion` on the main thread. `work` may outlive the
/// scope, so it holds copies and never its owner; it reports failure in its result.
template <typename Work, typename Completion>
void runInBackground(const TaskScope& scope, Work work, Completion completion) {
    auto task = std::make_shared<std::pair<Work, Completion>>(std::move(work), std::move(completion));
    startOnWorker([token = scope.token(), task = std::move(task)]() mutable {
        if (token.expired()) return;
        auto result = std::make_shared<decltype(task->first())>(task->first());
        postToMainThread([token, task = std::move(task), result = std::move(result)] {
            if (!token.expired()) task->second(std::move(*result));
        });
    });
}

}  // namespace quellio
