/*
 * Collects the program's recent log lines and strips paths from what goes into a diagnostics
 * document. Each entry young enough is copied into a summary with its message redacted, and a ring
 * buffer keeps the newest ones while the store is read once from front to back. Paths to be shown
 * are first normalised and then compared with the container and home folders.
 */
#include <algorithm>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Pattern.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelServices/Diagnostics/DiagnosticsExporter.h"

namespace quellio::DiagnosticsExporter {
namespace {

namespace fs = std::filesystem;

constexpr double kLogWindowSeconds = 86'400;
// Caps only the first reservation, so a very large maxEntries does not claim its memory up front;
// the vector still grows to the limit when needed.
constexpr std::size_t kReservedLogEntries = 64;

/// From the first path-like token of a line to the end of that line: a file address, a path that starts a word or
/// follows "=", ":", a quotation mark or a bracket, or any run of characters ended by a slash.
const Pattern* pathPattern() {
    // Compiled at the first call and kept for the life of the process. A pattern the engine
    // refuses is remembered as null, so callers must test the pointer.
    static const Pattern* const pattern = []() -> const Pattern* {
        try {
            return new Pattern(
                R"((?:file://[^\r\n]+|(?:(?<=^|[\s=:"'(\[{])(?:~/|/|[A-Za-z]:\\)|[^\s/\\]+[/\\])[^\r\n]+))");
        } catch (const std::invalid_argument&) {
            return nullptr;
        }
    }();
    return pattern;
}

std::string levelName(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::notice: return "notice";
        case LogLevel::error: return "error";
    }
    return "unknown";
}

// Links are resolved for the part of the path that exists, so a missing file still gets a usable
// form. On an error the result is empty and a purely textual clean-up takes over. The trailing
// slash goes so that "/a/b/" and "/a/b" compare equal, but "/" alone stays.
std::string normalised(const fs::path& path) {
    std::error_code ignored;
    fs::path resolved = fs::weakly_canonical(path, ignored);
    if (resolved.empty()) resolved = path.lexically_normal();
    std::string text = resolved.string();
    if (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return text;
}

// The character after the prefix must be a slash, otherwise "/data/clips2" would count as inside
// "/data/clips".
bool isInside(std::string_view path, std::string_view folder) {
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

}  // namespace

std::string sanitizeLogMessage(std::string_view message) {
    // Redaction runs before the cut. The other way round, a name recognised only by the slash
    // after it could lose that slash at the cut and stay readable.
    std::string redacted =
        pathPattern() ? pathPattern()->replacingAll(message, "<path-redacted>") : std::string(message);
    return std::string(text::prefix(redacted, kMaxMessageCharacters));
}

std::optional<std::string> sanitizePath(const fs::path& path, const fs::path& containerDirectory,
                                        const fs::path& homeDirectory) {
    const std::string file = normalised(path);
    const std::string container = normalised(containerDirectory);
    const std::string home = normalised(homeDirectory);
    // The container decides whether there is a result, and home only how it is written. With home
    // "/home/me" and container "/home/me/box", "/home/me/box/db" gives "~/box/db"; with container
    // "/srv/box", "/srv/box/db" gives "<container>/db".
    if (!isInside(file, container)) return std::nullopt;
    if (isInside(file, home)) return "~" + file.substr(home.size());
    return "<container>" + file.substr(container.size());
}

std::optional<std::vector<LogEntrySummary>> collectRecentOSLogs(std::ptrdiff_t maxEntries, Date now) {
    // At least 1, so that the ring always has a slot to overwrite and the modulo below never
    // divides by zero.
    const auto limit = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, maxEntries));
    // Every entry of the store is this program's own, of its one subsystem.
    std::vector<LogEntrySummary> ring;
    ring.reserve(std::min(limit, kReservedLogEntries));
    std::size_t next = 0;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        if (entry.date < now - kLogWindowSeconds) continue;
        LogEntrySummary summary{.timestamp = entry.date.iso8601WithMilliseconds(),
                                .category = entry.category,
                                .level = levelName(entry.level),
                                .message = sanitizeLogMessage(entry.message)};
        if (ring.size() < limit) {
            ring.push_back(std::move(summary));
        } else {
            // The ring is full, so the oldest entry gives way and next moves on to the one that is
            // then oldest. With a limit of 3, entries 1 to 5 leave 4, 5, 3 and next at 2.
            ring[next] = std::move(summary);
            next = (next + 1) % limit;
        }
    }
    // Brings the oldest entry to the front: 4, 5, 3 rotated at 2 becomes 3, 4, 5. A ring that
    // never filled is already in order.
    std::ranges::rotate(ring, ring.begin() + static_cast<std::ptrdiff_t>(ring.size() < limit ? 0 : next));
    return ring;
}

}  // namespace quellio::DiagnosticsExporter
