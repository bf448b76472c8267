/*
 * Turns delivered diagnostic payloads into report files and reads them back. A payload passes from
 * the subscription callback to didReceive, which has it stored through ingestDiagnosticPayloadJSON
 * and writeAndRotate, then reduces it again to tell the crash handler. The file name carries the
 * time of recording, and both rotation and loading take their order from the name alone, so
 * reportFileName and managedReportNames must change together.
 */
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"
#include "TovrelServices/Model/AppVersionInfo.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("diagnostics");
// Length of the random tail in a file name, which makes a clash between two reports of the same
// millisecond unlikely.
constexpr std::size_t kRandomDigits = 8;

}  // namespace

// The lower bound of one matters to writeAndRotate, which subtracts one and converts to an
// unsigned size: a zero here would become a huge count and rotation would delete nothing.
MetricKitDiagnosticsStore::MetricKitDiagnosticsStore(const fs::path& baseDirectory, std::int64_t maxRetainedReports)
    : diagnosticsDirectory_(baseDirectory / "Diagnostics"),
      maxRetainedReports_(std::max<std::int64_t>(1, maxRetainedReports)) {}

// The subscribed callback captures this, so the subscription has to end before the members go.
MetricKitDiagnosticsStore::~MetricKitDiagnosticsStore() {
    stop();
}

void MetricKitDiagnosticsStore::onCrash(CrashHandler handler) {
    const std::lock_guard guard(lock_);
    crashHandler_ = std::move(handler);
}

void MetricKitDiagnosticsStore::start() {
    {
        const std::lock_guard guard(lock_);
        // The exchange tests and sets the flag in one step under the lock, so of two concurrent
        // calls just one goes on to subscribe.
        if (std::exchange(isSubscribed_, true)) return;
    }
    const AppVersionInfo version = AppVersionInfo::current();
    DiagnosticPayloadService::shared().setIdentity({.appVersion = version.shortVersion,
                                                    .appBuild = version.buildNumber,
                                                    .osVersion = SystemVersion::current().text()});
    // Outside the lock: the service may deliver at once, and delivery takes the lock for the handler.
    // The records lie beside the Diagnostics folder, which holds nothing but reports.
    DiagnosticPayloadService::shared().subscribe(diagnosticsDirectory_.parent_path() / "Crash Records",
                                                 [this](const std::vector<Bytes>& payloads) { didReceive(payloads); });
}

void MetricKitDiagnosticsStore::stop() {
    {
        const std::lock_guard guard(lock_);
        if (!std::exchange(isSubscribed_, false)) return;
    }
    // Called after the lock is released, because a delivery in progress takes the same lock in
    // didReceive.
    DiagnosticPayloadService::shared().unsubscribe();
}

bool MetricKitDiagnosticsStore::isSubscribed() const {
    const std::lock_guard guard(lock_);
    return isSubscribed_;
}

void MetricKitDiagnosticsStore::didReceive(const std::vector<Bytes>& payloads) {
    for (const Bytes& payload : payloads) {
        // A report that cannot be stored is logged and dropped, but the handler still hears of its
        // crashes and the remaining payloads still get their turn.
        try {
            (void)ingestDiagnosticPayloadJSON(payload, Date::now());
        } catch (const std::exception&) {
            kLog.error("Failed to store sanitized MetricKit diagnostic report");
        }
        // The handler is copied under the lock and called after its release, so it may itself call
        // onCrash without a deadlock. A replacement takes effect from the next payload.
        CrashHandler handler;
        {
            const std::lock_guard guard(lock_);
            handler = crashHandler_;
        }
        if (!handler) continue;
        // Reduced afresh rather than taken from the ingest step, since that step answers only a
        // path and may have thrown.
        const auto report = sanitizeDiagnosticPayloadJSON(payload, Date::now());
        if (!report) continue;
        // One payload can hold several entries: with two crashes and a hang the handler is called
        // twice.
        for (const SanitizedMetricKitReport::DiagnosticEntry& entry : report->entries) {
            if (entry.category == "crash") handler(entry.signal, entry.exceptionType, entry.exceptionCode);
        }
    }
}

std::optional<fs::path> MetricKitDiagnosticsStore::ingestDiagnosticPayloadJSON(std::string_view payload,
                                                                               Date recordedAt) {
    const std::optional<SanitizedMetricKitReport> report = sanitizeDiagnosticPayloadJSON(payload, recordedAt);
    if (!report) return std::nullopt;
    const FileDescriptor directory = SecureDirectoryFS::openConfinedDirectory(
        diagnosticsDirectory_, {.createLeafIfMissing = true, .mode = kPrivateFolderMode});
    return diagnosticsDirectory_ / writeAndRotate(*report, recordedAt, directory);
}

std::string MetricKitDiagnosticsStore::reportFileName(Date recordedAt) {
    std::string moment;
    for (const char character : recordedAt.iso8601WithMilliseconds()) {
        if (character >= '0' && character <= '9') moment += character;
        if (character == 'T') moment += '-';
    }
    // The first eight characters of a UUID's text come before its first hyphen, so the tail is
    // plain hexadecimal.
    const std::string random = text::lowercased(Uuid::random().string()).substr(0, kRandomDigits);
    return text::concat(kFilePrefix, moment, "-", random, ".json");
}

std::string MetricKitDiagnosticsStore::writeAndRotate(const SanitizedMetricKitReport& report, Date recordedAt,
                                                      const FileDescriptor& directory) {
    const std::string bytes = report.encoded();
    const std::string fileName = reportFileName(recordedAt);
    // Written before anything is deleted: if this throws, the older reports are all still there.
    SecureDirectoryFS::writeAtomicPrivateFile(bytes, directory, fileName, "metrickit");

    // After the clock was set back the new name sorts below older ones; it still stays, in place of the oldest.
    std::vector<std::string> others = managedReportNames(directory);
    std::erase(others, fileName);
    // The new file takes one place. With a limit of 10 and 12 other reports, the nine newest stay
    // and indexes 9 to 11 are deleted.
    const auto keptOthers = static_cast<std::size_t>(maxRetainedReports_ - 1);
    for (std::size_t index = keptOthers; index < others.size(); ++index) {
        ::unlinkat(directory.get(), others[index].c_str(), 0);
    }
    kLog.info("Stored sanitized MetricKit diagnostic report (bytes=", bytes.size(), ")");
    return fileName;
}

std::vector<SanitizedMetricKitReport> MetricKitDiagnosticsStore::loadSanitizedReports() const {
    try {
        return loadSanitizedReports(SecureDirectoryFS::openConfinedDirectory(diagnosticsDirectory_));
    } catch (const FileAccessError&) {
        return {};
    }
}

std::vector<SanitizedMetricKitReport> MetricKitDiagnosticsStore::loadSanitizedReports(
    const FileDescriptor& directory) const {
    std::vector<std::string> names = managedReportNames(directory);
    // Cuts the list before reading, so a file that is too large or does not decode still uses up a
    // place and the result may be shorter than the limit.
    names.resize(std::min(names.size(), static_cast<std::size_t>(maxRetainedReports_)));
    std::vector<SanitizedMetricKitReport> reports;
    for (const std::string& name : names) {
        const std::optional<Bytes> bytes = SecureDirectoryFS::readRegularFile(directory, name, kMaxReportFileBytes);
        if (!bytes) continue;
        if (auto report = SanitizedMetricKitReport::decoded(*bytes)) reports.push_back(*std::move(report));
    }
    return reports;
}

// Rotation deletes from this list, so the prefix and suffix test also keeps files with other names
// from being removed.
std::vector<std::string> MetricKitDiagnosticsStore::managedReportNames(const FileDescriptor& directory) const {
    std::vector<std::string> names = SecureDirectoryFS::listRegularFileNames(directory);
    std::erase_if(names,
                  [](const std::string& name) { return !name.starts_with(kFilePrefix) || !name.ends_with(".json"); });
    // Descending order puts the newest first. Reports of the same millisecond fall in the order of
    // their random tails.
    std::ranges::sort(names, std::greater<>());
    return names;
}

}  // namespace quellio
