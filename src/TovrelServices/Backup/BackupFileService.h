#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TovrelCore/Backup/StagedBackup.h"
#include "TovrelCore/Base/Bytes.h"

namespace quellio {

class AppModel;
class TaskScope;
class TovrelStore;

/// A backup file, classified by how it begins and not by its name. Only its first bytes have been read.
struct BackupInspection {
    enum class Kind { encrypted, plaintext };

    Kind kind = Kind::plaintext;
    std::filesystem::path file{};
    std::uint64_t size = 0;

    bool operator==(const BackupInspection&) const = default;
};

/// Moves backups between the store and files that the user picked. For the main thread; only the cipher runs on a
/// worker. The folder of such a file is resolved through its links, but a file that is itself a link is refused.
namespace BackupFileService {

inline constexpr std::string_view kEncryptedBackupExtension = "quelliobackup";
inline constexpr std::string_view kLegacyEncryptedBackupExtension = "tovrelbackup";
inline constexpr std::array kSupportedEncryptedBackupExtensions = {kEncryptedBackupExtension,
                                                                   kLegacyEncryptedBackupExtension};

/// In any letter case.
bool hasEncryptedBackupExtension(const std::filesystem::path& file);
/// What the person reads of a failed backup or import: the backup's own words, or what a failure of the store or the
/// system means in plain words (the log keeps its own). A failure in `folder`, where one is given, whose disk is full
/// is told as a full disk, whatever the system called it.
std::string failureText(const std::exception& error, const std::filesystem::path& folder = {});
/// A failure's words and the file that it concerns, as one line for the status and the log.
std::string withFile(std::string_view failure, const std::filesystem::path& file);
/// Why a file handed to the program to open is no encrypted backup, by its name and its first bytes, in a line that
/// names it as given; nothing for one that may be one. Any thread.
std::optional<std::string> refusalOfOpenedFile(const std::filesystem::path& file);

// These throw a `std::runtime_error` whose text is for the user.
/// Checks the header of an encrypted backup too, and refuses a file larger than any envelope can be.
BackupInspection inspectBackupFile(const std::filesystem::path& file);
/// Replaces the file in one step, with mode 0600.
void writePrivateBackup(std::string_view bytes, const std::filesystem::path& file);
void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file);

/// Gets the description of what failed, or nothing on success, on the main thread. It is not called once the scope,
/// which must not outlive the store or the model, has ended.
using Completion = std::function<void(std::optional<std::string> failure)>;

/// The same on a worker, which reads the store over a connection of its own (`TovrelStore::backupDataExport`).
void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file, const TaskScope& scope,
                           Completion completion);
void exportEncryptedBackup(const TovrelStore& store, const std::filesystem::path& file, std::string passphrase,
                           std::uint32_t iterations, const TaskScope& scope, Completion completion);
/// How far the reading has come, from 0 to 1. On the main thread.
using Progress = std::function<void(double fraction)>;
/// The backup that was read and checked, or the description of what was wrong with it.
using Staging = std::variant<StagedBackup, std::string>;

/// Reads and checks the backup on a worker, a buffer at a time, and stages it beside the store; an encrypted one is
/// first authenticated whole. Nothing of the store changes. Hands over the outcome on the main thread, unless the
/// scope has ended, which also stops the reading.
void readBackup(BackupInspection backup, std::optional<std::string> passphrase, const TovrelStore& store,
                const TaskScope& scope, Progress progress, std::function<void(Staging)> completion);
/// Replaces the history with the staged backup as one undoable change; then the exported clip files go, the model
/// reloads, and the memory that the old history held is given back. Returns what failed, or nothing.
std::optional<std::string> importStagedBackup(const StagedBackup& backup, AppModel& model);
/// The same on a worker (`AppModel::replaceHistory`), while the panel goes on with the history as it was. `done` gets
/// what failed, or nothing, on the main thread, unless the model has gone.
void importStagedBackup(const StagedBackup& backup, AppModel& model, Completion done);

}  // namespace BackupFileService

}  // namespace quellio
