#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quellio {

class Database;

/// Tries again, on a thread of its own, to cut a database's write-ahead log to nothing after a try that met a reader
/// holding it, so that the main thread never waits for that reader. Each try takes no lock that it would hold while
/// waiting, since a write of the main thread would have to wait for it.
class WALTruncator {
public:
    static constexpr std::chrono::milliseconds kRetryInterval{100};
    static constexpr std::chrono::seconds kGiveUpAfter{60};

    explicit WALTruncator(std::filesystem::path database);
    /// Stops at once, even with a try pending: closing the store cuts the log itself.
    ~WALTruncator();
    WALTruncator(const WALTruncator&) = delete;
    WALTruncator& operator=(const WALTruncator&) = delete;

    /// Tries until the log has been cut or `kGiveUpAfter` has passed since this call.
    void retry();
    /// Whether a retry has yet to succeed or give up.
    bool isPending() const;

    /// One try on `database`'s log, which waits only as long as the connection's busy timeout: false while a reader
    /// or a writer holds the log.
    static bool tryTruncating(Database& database);

private:
    void run(const std::stop_token& stop);

    const std::filesystem::path database_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::uint64_t requestCount_ = 0;
    std::jthread thread_;  // last, so that it starts once the rest is there and stops before it goes
};

}  // namespace quellio
