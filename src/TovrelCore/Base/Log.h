#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {

enum class LogLevel { info, notice, error };

struct LogEntry {
    Date date;
    LogLevel level = LogLevel::notice;
    std::string category;
    std::string message;
};

/// The newest log entries of this process, which the diagnostics export reads back. Safe on any thread.
class LogStore {
public:
    static constexpr std::size_t kCapacity = 2000;
    static LogStore& shared();

    void append(LogEntry entry);
    /// Oldest first.
    std::vector<LogEntry> entries() const;

private:
    mutable std::mutex mutex_;
    std::deque<LogEntry> entries_;
};

/// Writes one category's messages to the standard error stream and to the `LogStore`. A message is given in pieces,
/// as to `text::concat`, and never holds the content of a clip. Safe on any thread.
///
///     constexpr Logger kLog("startup");
///     kLog.error("Failed to open ", count, " files: ", error.what());
class Logger {
public:
    static constexpr std::size_t kMaxMessageBytes = 1024;

    constexpr explicit Logger(std::string_view category) : category_(category) {}

    void info(const auto&... pieces) const { write(LogLevel::info, text::concat(pieces...)); }
    /// The default level.
    void notice(const auto&... pieces) const { write(LogLevel::notice, text::concat(pieces...)); }
    void error(const auto&... pieces) const { write(LogLevel::error, text::concat(pieces...)); }

    void write(LogLevel level, std::string_view message) const;

private:
    std::string_view category_;
};

}  // namespace quellio
