#include "TovrelCore/Base/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace quellio {
namespace {

constexpr std::size_t kMostSharedThreads = 11;

/// Set on the pools' threads, and on a thread while it runs parts: a part that runs parts again runs them itself, as
/// its pool would otherwise wait for it.
thread_local bool tInsideAJob = false;

}  // namespace

struct WorkerPool::Run {
    const std::function<void(std::size_t)>& job;
    const std::size_t parts;
    std::atomic<std::size_t> next{0};
    /// Guarded by the pool's mutex, as is everything below.
    std::size_t finished = 0;
    /// The pool's threads that may still read this run.
    std::size_t inside = 0;
    std::exception_ptr error;

    bool isOver() const { return finished == parts && inside == 0; }
};

WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t index = 0; index < threads; ++index) threads_.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool& pool =
        *new WorkerPool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostSharedThreads + 1) - 1);
    return pool;
}

std::size_t WorkerPool::partsFor(std::size_t count, std::size_t leastPerPart) const {
    return std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerPart, 1), 1, threads_.size() + 1);
}

void WorkerPool::run(std::size_t parts, const std::function<void(std::size_t)>& job) {
    if (parts <= 1 || threads_.empty() || tInsideAJob) {
        for (std::size_t part = 0; part < parts; ++part) job(part);
        return;
    }
    const std::scoped_lock turn(turn_);
    tInsideAJob = true;
    const struct Leave {
        ~Leave() { tInsideAJob = false; }
    } leave;
    Run run{.job = job, .parts = parts};
    {
        const std::scoped_lock lock(mutex_);
        run_ = &run;
        ++generation_;
    }
    wake_.notify_all();
    work(run);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return run.isOver(); });
    run_ = nullptr;
    if (run.error) std::rethrow_exception(run.error);
}

void WorkerPool::work(Run& run) {
    for (std::size_t part; (part = run.next.fetch_add(1, std::memory_order_relaxed)) < run.parts;) {
        std::exception_ptr error;
        try {
            run.job(part);
        } catch (...) {
            error = std::current_exception();
        }
        const std::scoped_lock lock(mutex_);
        if (error && !run.error) run.error = error;
        if (++run.finished == run.parts) done_.notify_all();
    }
}

void WorkerPool::serve() {
    tInsideAJob = true;
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        Run* const run = run_;
        if (!run) continue;
        ++run->inside;
        lock.unlock();
        work(*run);
        lock.lock();
        --run->inside;
        if (run->isOver()) done_.notify_all();
    }
}

}  // namespace quellio
