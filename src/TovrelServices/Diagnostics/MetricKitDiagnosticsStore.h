#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelServices/Diagnostics/SanitizedMetricKitReport.h"

namespace quellio {

/// Receives the crash and hang payloads that the desktop layer's report service delivers, keeps each as a sanitised
/// report file in the storage folder's "Diagnostics" folder (the newest ten), tells a handler of every crash, and
/// reads the reports back for the diagnostics export. Bound to no thread: payloads arrive on the thread that
/// delivers them, and the lock guards only the subscription and the handler.
class MetricKitDiagnosticsStore {
public:
    using CrashHandler =
        std::function<void(std::optional<std::int64_t> signal, std::optional<std::int64_t> exceptionType,
                           std::optional<std::int64_t> exceptionCode)>;

    static constexpr std::int64_t kDefaultMaxRetainedReports = 10;
    static constexpr std::string_view kFilePrefix = "metrickit-";
    static constexpr std::size_t kMaxReportFileBytes = 2 * 1024 * 1024;

    /// Creates nothing on disk until the first report is written. Fewer than one report to keep counts as one.
    MetricKitDiagnosticsStore(const std::filesystem::path& baseDirectory, std::int64_t maxRetainedReports);
    ~MetricKitDiagnosticsStore();
    MetricKitDiagnosticsStore(const MetricKitDiagnosticsStore&) = delete;
    MetricKitDiagnosticsStore& operator=(const MetricKitDiagnosticsStore&) = delete;

    const std::filesystem::path& diagnosticsDirectory() const { return diagnosticsDirectory_; }
    std::int64_t maxRetainedReports() const { return maxRetainedReports_; }

    /// Replaces the handler; an empty one removes it. The handler is called on the delivering thread.
    void onCrash(CrashHandler handler);
    /// Subscribes to the report service, which then delivers what earlier runs recorded. Idempotent.
    void start();
    void stop();
    bool isSubscribed() const;

    /// Stores each payload, then tells the handler of its crashes. Never fails.
    void didReceive(const std::vector<Bytes>& payloads);
    /// The file that the payload became, or nothing when it holds no diagnostic. Throws `FileAccessError`.
    std::optional<std::filesystem::path> ingestDiagnosticPayloadJSON(std::string_view payload, Date recordedAt);
    /// Writes the report, keeps the newest reports and answers the new file's name. Throws `FileAccessError`.
    std::string writeAndRotate(const SanitizedMetricKitReport& report, Date recordedAt,
                               const FileDescriptor& directory);

    /// Newest first; empty when there is no folder or nothing readable. Creates nothing.
    std::vector<SanitizedMetricKitReport> loadSanitizedReports() const;
    std::vector<SanitizedMetricKitReport> loadSanitizedReports(const FileDescriptor& directory) const;

    /// Reduces one payload to a report, or to nothing. Pure, and never fails.
    static std::optional<SanitizedMetricKitReport> sanitizeDiagnosticPayloadJSON(std::string_view payload,
                                                                                 Date recordedAt);
    /// "metrickit-20250105-233000125-1a2b3c4d.json"
    static std::string reportFileName(Date recordedAt);

private:
    std::vector<std::string> managedReportNames(const FileDescriptor& directory) const;

    std::filesystem::path diagnosticsDirectory_;
    std::int64_t maxRetainedReports_;
    mutable std::mutex lock_;
    bool isSubscribed_ = false;
    CrashHandler crashHandler_;
};

}  // namespace quellio
