/*
 * Gathers a diagnostics document from the model, the store's files and the log, and writes it to a
 * chosen file. buildBundle turns measurements that fail into empty values, while the writing step
 * lets its errors reach the caller. File sizes are taken relative to an opened folder descriptor
 * and not by full path, and a helper that catches FileAccessError stands between each measurement
 * and the document.
 */
#include "TovrelServices/Diagnostics/DiagnosticsExporter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Model/AppVersionInfo.h"

namespace quellio::DiagnosticsExporter {
namespace {

namespace fs = std::filesystem;

/// Examined without following a link; 0 bytes for a missing file.
std::optional<std::int64_t> sizeOfEntry(const FileDescriptor& folder, const std::string& name) {
    struct stat status {};
    // The flag makes a link report itself and not its target, so it then fails the regular-file
    // test below.
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only a missing entry counts as 0 bytes, which suits a file that exists just part of the
        // time, such as a write-ahead log. Other errors mean the size is unknown.
        return errno == ENOENT ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return status.st_size;
}

std::string loginItemName(LoginItemRegistrationState::Kind kind) {
    using enum LoginItemRegistrationState::Kind;
    switch (kind) {
        case enabled: return "enabled";
        case requiresApproval: return "requiresApproval";
        case notRegistered: return "notRegistered";
        case unavailable: return "unavailable";
        // Leaves the switch so that this case and a value outside the enumeration share the return
        // below.
        case failed: break;
    }
    return "failed";  // the failure's message stays out
}

// Fills everything but databasePath, which needs the home folder and is set by buildBundle.
StorageSummary storageOf(const AppModel& model) {
    const TovrelStore& store = model.store();
    StorageSummary storage{.itemCount = static_cast<std::int64_t>(model.items()->size()),
                           .pinboardCount = static_cast<std::int64_t>(model.pinboards().size())};
    // Bytes and count come from one pass over the folder, so both are present or both are missing.
    if (const auto usage = regularDirectoryUsage(store.imagesDirectory())) {
        storage.imagesDirectoryBytes = usage->bytes;
        storage.imageFileCount = usage->count;
    }
    const fs::path database = store.databaseURL();
    storage.databaseBytes = regularFileSize(database);
    // SQLite keeps its write-ahead log beside the database, under the same name with "-wal" added.
    // The suffix is joined as text because the path operator "/" would name an entry below the
    // database file.
    storage.walBytes = regularFileSize(fs::path(database.string() + "-wal"));
    // A version that cannot be read costs only its own key; the sizes measured above are kept.
    try {
        storage.schemaVersion = store.schemaVersion();
    } catch (const std::exception&) {
        // left out
    }
    return storage;
}

RuntimeStatusSummary statusOf(const AppModel& model) {
    const HotkeyRegistrationReport& hotkeys = model.hotkeyStatus();
    RuntimeStatusSummary status{.accessibilityTrusted = model.hasAccessibilityAccess(),
                                .capturePaused = model.pauseState().isPaused(Date::now()),
                                .ignoreUniversalClipboard = model.settings().ignoreUniversalClipboard,
                                .pasteDestination = std::string(rawValue(model.settings().pasteDestination)),
                                .loginItemState = loginItemName(model.loginItemState().kind),
                                .hotkeyHandlerStatus = hotkeys.handlerInstallStatus};
    for (const GlobalHotkeyRole role : hotkeys.registeredRoles) status.registeredHotkeys.emplace_back(rawValue(role));
    // Sorted by name so that the document does not depend on the order in which the report holds
    // the roles.
    std::ranges::sort(status.registeredHotkeys);
    for (const HotkeyRegistrationFailure& failure : hotkeys.failures) {
        status.failedHotkeys.push_back({.role = std::string(rawValue(failure.role)), .osStatus = failure.osStatus});
    }
    // Stable, so several failures of one role keep the order in which they were reported.
    std::ranges::stable_sort(status.failedHotkeys, {}, &FailedHotkeySummary::role);
    return status;
}

}  // namespace

DiagnosticsBundle buildBundle(const BundleInputs& inputs) {
    const AppModel& model = inputs.model;
    const TovrelStore& store = model.store();
    // schemaVersion is not named here and takes the struct's default of 1; that default has to
    // change when the document's format does.
    DiagnosticsBundle bundle{.generatedAt = inputs.now.iso8601WithMilliseconds(),
                             .appVersion = inputs.versionInfo.shortVersion,
                             .appBuild = inputs.versionInfo.buildNumber,
                             .macOSVersion = SystemVersion::description(),
                             .architecture = std::string(kBuildArchitecture),
                             .storage = storageOf(model),
                             .status = statusOf(model)};
    // The raw path never enters the bundle: only the shortened form is stored, and a database
    // outside its base folder leaves the key out.
    bundle.storage.databasePath = sanitizePath(store.databaseURL(), store.baseDirectory(), inputs.homeDirectory);
    if (inputs.logEntriesOverride) {
        // Works on a copy, since the inputs are constant. Only the messages are redacted; time,
        // category and level are taken as given.
        bundle.recentLogs = *inputs.logEntriesOverride;
        for (LogEntrySummary& entry : *bundle.recentLogs) entry.message = sanitizeLogMessage(entry.message);
    } else {
        bundle.recentLogs = collectRecentOSLogs(static_cast<std::ptrdiff_t>(kMaxLogEntries));
    }
    // Without a store the list stays empty and is written as [], not left out.
    if (inputs.diagnosticsStore) bundle.metricKitDiagnostics = inputs.diagnosticsStore->loadSanitizedReports();
    return bundle;
}

void writePrivateExport(const DiagnosticsBundle& bundle, const fs::path& destination) {
    const std::string fileName = destination.filename().string();
    // The name is checked before the folder is opened, so a refused name touches nothing on disk.
    if (!SecureDirectoryFS::isSafeFileName(fileName)) {
        throw FileAccessError(FileAccessError::Kind::fileWriteNoPermission);
    }
    const FileDescriptor folder = SecureDirectoryFS::openConfinedDirectory(destination.parent_path());
    // The document is encoded in full before the call begins, so a failure there leaves the
    // destination as it was.
    SecureDirectoryFS::writeAtomicPrivateFile(bundle.encoded(), folder, fileName, "quellio-diag");
}

// Returns the very bundle that was written, and only once writing has succeeded.
DiagnosticsBundle exportBundle(const fs::path& destination, const BundleInputs& inputs) {
    DiagnosticsBundle bundle = buildBundle(inputs);
    writePrivateExport(bundle, destination);
    return bundle;
}

std::optional<std::int64_t> regularFileSize(const fs::path& file) {
    try {
        // The temporary descriptor lives until the end of this expression, so the folder is still
        // open while the entry is examined.
        return sizeOfEntry(SecureDirectoryFS::openConfinedDirectory(file.parent_path()), file.filename().string());
    } catch (const FileAccessError&) {
        // A folder that cannot be opened makes the size unknown, unlike a missing file in a folder
        // that can, which gives 0.
        return std::nullopt;
    }
}

std::optional<DirectoryUsage> regularDirectoryUsage(const fs::path& folder) {
    try {
        const FileDescriptor directory = SecureDirectoryFS::openConfinedDirectory(folder);
        DirectoryUsage usage;
        for (const std::string& name : SecureDirectoryFS::listRegularFileNames(directory)) {
            // The listing and this look happen at different times. An entry that has since stopped
            // being a regular file is skipped, and one that has vanished is counted with 0 bytes.
            if (const auto size = sizeOfEntry(directory, name); size && *size >= 0) {
                usage.bytes += *size;
                ++usage.count;
            }
        }
        return usage;
    } catch (const FileAccessError&) {
        return std::nullopt;
    }
}

}  // namespace quellio::DiagnosticsExporter
