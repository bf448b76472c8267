#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "TovrelCore/Base/FileDescriptor.h"

namespace quellio {

/// Hands tasks from any thread to one that sleeps in `poll`.
class TaskInbox {
public:
    using Task = std::function<void()>;

    TaskInbox();

    /// After `close`, the task is destroyed without being run.
    void post(Task task);

    /// Wakes the receiving thread and destroys the tasks that it has not started.
    void close();
    bool isClosed() const;

    /// Readable while there is something for `runPending`.
    int fileDescriptor() const { return wakeUp_.get(); }
    void runPending();

private:
    FileDescriptor wakeUp_;
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    bool isClosed_ = false;
};

}  // namespace quellio
