#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Json.h"
#include "TovrelServices/Diagnostics/SanitizedMetricKitReport.h"

// The one JSON document of a diagnostics export: versions, the size of the clip store, the runtime status, the
// program's own log lines of the last day and the stored crash and hang reports. It carries no clip content, and
// its only path is the database's, written relative to the home or the storage folder. Plain values; any thread.
namespace quellio::DiagnosticsExporter {

struct StorageSummary {
    std::optional<std::string> databasePath{};
    std::optional<std::int64_t> databaseBytes{};
    std::optional<std::int64_t> walBytes{};
    std::optional<std::int64_t> imagesDirectoryBytes{};
    std::optional<std::int64_t> imageFileCount{};
    std::int64_t itemCount = 0;
    std::int64_t pinboardCount = 0;
    /// The database's own version, not the document's.
    std::optional<std::int32_t> schemaVersion{};

    Json toJson() const;
    static StorageSummary fromJson(const JsonReader& value);
    bool operator==(const StorageSummary&) const = default;
};

struct FailedHotkeySummary {
    std::string role;
    std::int32_t osStatus = 0;

    Json toJson() const;
    static FailedHotkeySummary fromJson(const JsonReader& value);
    bool operator==(const FailedHotkeySummary&) const = default;
};

struct RuntimeStatusSummary {
    bool accessibilityTrusted = false;
    bool capturePaused = false;
    bool ignoreUniversalClipboard = false;
    std::string pasteDestination;
    std::string loginItemState;
    std::int32_t hotkeyHandlerStatus = 0;
    std::vector<std::string> registeredHotkeys{};
    std::vector<FailedHotkeySummary> failedHotkeys{};

    Json toJson() const;
    static RuntimeStatusSummary fromJson(const JsonReader& value);
    bool operator==(const RuntimeStatusSummary&) const = default;
};

struct LogEntrySummary {
    std::string timestamp;
    std::string category;
    /// "undefined", "debug", "info", "notice", "error", "fault" or "unknown".
    std::string level;
    std::string message;

    Json toJson() const;
    static LogEntrySummary fromJson(const JsonReader& value);
    bool operator==(const LogEntrySummary&) const = default;
};

struct DiagnosticsBundle {
    std::int64_t schemaVersion = 1;
    std::string generatedAt;
    std::string appVersion;
    std::string appBuild;
    std::string macOSVersion;
    std::string architecture;
    StorageSummary storage{};
    RuntimeStatusSummary status{};
    /// Absent when the log could not be read.
    std::optional<std::vector<LogEntrySummary>> recentLogs{};
    std::vector<SanitizedMetricKitReport> metricKitDiagnostics{};

    Json toJson() const;
    static DiagnosticsBundle fromJson(const JsonReader& value);
    /// Pretty-printed, keys sorted, "/" escaped.
    std::string encoded() const;
    bool operator==(const DiagnosticsBundle&) const = default;
};

}  // namespace quellio::DiagnosticsExporter
