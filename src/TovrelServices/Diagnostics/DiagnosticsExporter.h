#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Date.h"
#include "TovrelServices/Diagnostics/DiagnosticsBundle.h"

namespace quellio {

class AppModel;
class MetricKitDiagnosticsStore;
struct AppVersionInfo;

/// Assembles the diagnostics document from the running application and writes it as a private file where the user
/// chose. It reads the model, the store's files, the program's own log and the stored reports, and changes none of
/// them. Keeps no state; main thread.
namespace DiagnosticsExporter {

/// The program's log subsystem: only its lines are collected.
inline constexpr std::string_view kSubsystem = "app.quellio.Quellio";
inline constexpr std::size_t kMaxLogEntries = 200;
inline constexpr std::size_t kMaxMessageCharacters = 256;

struct BundleInputs {
    const AppModel& model;
    const MetricKitDiagnosticsStore* diagnosticsStore = nullptr;
    const AppVersionInfo& versionInfo;
    /// Taken in place of the log, each message redacted again.
    std::optional<std::vector<LogEntrySummary>> logEntriesOverride{};
    std::filesystem::path homeDirectory;
    Date now = Date::now();
};

/// Never fails: a measurement that cannot be made leaves its key out.
DiagnosticsBundle buildBundle(const BundleInputs& inputs);
/// Replaces a regular file of that name, never a link or a folder. Throws `FileAccessError`; the destination then
/// keeps what it held.
void writePrivateExport(const DiagnosticsBundle& bundle, const std::filesystem::path& destination);
/// Both steps; throws as writing does.
DiagnosticsBundle exportBundle(const std::filesystem::path& destination, const BundleInputs& inputs);

/// 0 for a missing file; nothing for a link, a folder or a file that cannot be examined.
std::optional<std::int64_t> regularFileSize(const std::filesystem::path& file);
struct DirectoryUsage {
    std::int64_t bytes = 0;
    std::int64_t count = 0;
};
/// The regular files that are not hidden, directly in the folder.
std::optional<DirectoryUsage> regularDirectoryUsage(const std::filesystem::path& folder);

// Redaction and the log

/// The program's entries of the last day, oldest first, at most `maxEntries` (and at least one); nothing when the log
/// cannot be read.
std::optional<std::vector<LogEntrySummary>> collectRecentOSLogs(std::ptrdiff_t maxEntries, Date now = Date::now());
/// "~/..." inside the home folder, "<container>/..." elsewhere inside the container, nothing outside it.
std::optional<std::string> sanitizePath(const std::filesystem::path& path,
                                        const std::filesystem::path& containerDirectory,
                                        const std::filesystem::path& homeDirectory);
/// Replaces each line's rest from its first path-like token with "<path-redacted>", then cuts to 256 characters.
std::string sanitizeLogMessage(std::string_view message);

}  // namespace DiagnosticsExporter
}  // namespace quellio
