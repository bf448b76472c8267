#include "TovrelCore/Base/Log.h"

#include <cstdio>

namespace quellio {

LogStore& LogStore::shared() {
    // Never destroyed: a worker may still log while the process exits.
    static LogStore* const store = new LogStore;
    return *store;
}

void LogStore::append(LogEntry entry) {
    const std::lock_guard lock(mutex_);
    if (entries_.size() == kCapacity) entries_.pop_front();
    entries_.push_back(std::move(entry));
}

std::vector<LogEntry> LogStore::entries() const {
    const std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

void Logger::write(LogLevel level, std::string_view message) const {
    LogEntry entry{.date = Date::now(),
                   .level = level,
                   .category = std::string(category_),
                   // Outside text in a message, such as a file name or another program's error, writes no line of
                   // its own, and its bytes that are not UTF-8 show as themselves.
                   .message = std::string(text::bytePrefix(text::withControlsEscaped(message), kMaxMessageBytes))};
    const std::string line =
        text::concat("quellio [", category_, "] ", level == LogLevel::error ? "error: " : "", entry.message, "\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    LogStore::shared().append(std::move(entry));
}

}  // namespace quellio
