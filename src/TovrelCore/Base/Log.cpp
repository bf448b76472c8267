#include "TovrelCore/Base/Log.h"

#include <cstdio>

namespace quellio {
namespace {

/// A message carries outside text, such as a file name or another program's error, whose line breaks and terminal
/// controls would otherwise write lines of their own or rewrite those on screen.
std::string withControlsEscaped(std::string_view message) {
    constexpr char32_t kDelete = 0x7F;
    constexpr char32_t kLastC1Control = 0x9F;
    constexpr char kDigits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(message.size());
    for (std::size_t offset = 0; offset < message.size();) {
        const std::size_t start = offset;
        const char32_t codePoint = text::nextCodePoint(message, offset);
        if (codePoint == '\n') {
            escaped += "\\n";
        } else if (codePoint == '\r') {
            escaped += "\\r";
        } else if (codePoint == '\t') {
            escaped += "\\t";
        } else if (codePoint < ' ' || (codePoint >= kDelete && codePoint <= kLastC1Control)) {
            escaped += codePoint <= kDelete ? "\\x" : "\\u00";
            escaped += kDigits[codePoint >> 4];
            escaped += kDigits[codePoint & 0xF];
        } else {
            escaped += message.substr(start, offset - start);
        }
    }
    return escaped;
}

}  // namespace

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
                   .message = std::string(text::bytePrefix(
                       withControlsEscaped(text::repairedUtf8(std::string(message))), kMaxMessageBytes))};
    const std::string line =
        text::concat("quellio [", category_, "] ", level == LogLevel::error ? "error: " : "", entry.message, "\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    LogStore::shared().append(std::move(entry));
}

}  // namespace quellio
