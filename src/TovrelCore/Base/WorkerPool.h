#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quellio {

/// A few threads kept for work that is split into parts, such as a search over a long history at each keystroke:
/// starting threads for every such piece of work would cost a good share of it.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// One thread fewer than the processor has cores, the calling thread being the other one; a dozen at most. Never
    /// destroyed, so that a list let go of while the program ends still finds it.
    static WorkerPool& shared();

    /// The threads besides the calling one.
    std::size_t threadCount() const { return threads_.size(); }
    /// How many parts `count` elements are best split into when each part should have `leastPerPart` of them: one
    /// for each thread at most, the calling one included.
    std::size_t partsFor(std::size_t count, std::size_t leastPerPart) const;

    /// Calls `job(part)` once for each part in [0, parts), spread over the pool and the calling thread, which takes
    /// parts as well; returns once they are all done, rethrowing the first exception that a part threw. Calls from
    /// several threads take turns. Called from within a job, of this pool or another, it runs the parts itself.
    void run(std::size_t parts, const std::function<void(std::size_t part)>& job);

private:
    struct Run;
    void serve();
    void work(Run& run);

    std::mutex turn_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Run* run_ = nullptr;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quellio
