#include "TovrelCore/Store/WALTruncator.h"

#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {

WALTruncator::WALTruncator(std::filesystem::path database)
    : database_(std::move(database)), thread_([this](const std::stop_token& stop) { run(stop); }) {}

WALTruncator::~WALTruncator() {
    thread_.request_stop();
    wake_.notify_all();
}

void WALTruncator::retry() {
    {
        const std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + kGiveUpAfter;
        ++requestCount_;
    }
    wake_.notify_all();
}

bool WALTruncator::isPending() const {
    const std::lock_guard lock(mutex_);
    return deadline_.has_value();
}

bool WALTruncator::tryTruncating(Database& database) {
    // SQLite answers a checkpoint that could not finish with a row whose first column is 1, not with an error.
    Statement checkpoint = database.prepare("PRAGMA wal_checkpoint(TRUNCATE);");
    return checkpoint.step() && checkpoint.integer(0) == 0;
}

void WALTruncator::run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!deadline_) {
            wake_.wait(lock, stop, [this] { return deadline_.has_value(); });
            continue;
        }
        const std::uint64_t answering = requestCount_;
        lock.unlock();
        bool isDone = false;
        try {
            Database connection(database_.string(), Database::Access::readWrite);
            connection.setCheckpointsOnClose(false);
            isDone = tryTruncating(connection);
        } catch (const TovrelStoreError&) {
            // Tried again until the time is up, like a reader that stays.
        }
        lock.lock();
        // A request made during the try may have written after the part of the log that the try cut.
        if ((isDone && answering == requestCount_) || std::chrono::steady_clock::now() >= *deadline_) {
            deadline_.reset();
        } else {
            if (!isDone) wake_.wait_for(lock, stop, kRetryInterval, [] { return false; });
        }
    }
}

}  // namespace quellio
