#include "TovrelPlatform/Async/TaskInbox.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <system_error>

namespace quellio {

TaskInbox::TaskInbox() : wakeUp_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wakeUp_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void TaskInbox::post(Task task) {
    const std::lock_guard lock(mutex_);
    if (isClosed_) return;
    tasks_.push_back(std::move(task));
    ::eventfd_write(wakeUp_.get(), 1);
}

void TaskInbox::close() {
    const std::lock_guard lock(mutex_);
    isClosed_ = true;
    tasks_.clear();
    ::eventfd_write(wakeUp_.get(), 1);
}

bool TaskInbox::isClosed() const {
    const std::lock_guard lock(mutex_);
    return isClosed_;
}

void TaskInbox::runPending() {
    std::vector<Task> tasks;
    {
        const std::lock_guard lock(mutex_);
        eventfd_t wakeUps = 0;
        ::eventfd_read(wakeUp_.get(), &wakeUps);
        tasks.swap(tasks_);
    }
    for (const Task& task : tasks) task();
}

}  // namespace quellio
