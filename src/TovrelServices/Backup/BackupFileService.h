#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

class AppModel;
class TaskScope;
class TovrelStore;

/// The bytes of a backup file, classified by how they begin and not by the file's name.
struct BackupInspection {
    enum class Kind { encrypted, plaintext };

    Kind kind = Kind::plaintext;
    Bytes bytes{};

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
/// Why a file handed to the program to open is no encrypted backup, by its name and its first bytes, in a line that
/// names it as given; nothing for one that may be one. Any thread.
std::optional<std::string> refusalOfOpenedFile(const std::filesystem::path& file);

// These throw a `std::runtime_error` whose text is for the user.
BackupInspection inspectBackupFile(const std::filesystem::path& file);
/// Replaces the file in one step, with mode 0600.
void writePrivateBackup(std::string_view bytes, const std::filesystem::path& file);
void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file);

/// Gets the description of what failed, or nothing on success. It is called before the operation returns when no
/// cipher had to run, and not at all once the scope, which must not outlive the store or the model, has ended.
using Completion = std::function<void(std::optional<std::string> failure)>;

void exportEncryptedBackup(const TovrelStore& store, const std::filesystem::path& file, std::string passphrase,
                           std::uint32_t iterations, const TaskScope& scope, Completion completion);
/// Replaces the history as one undoable change; then the exported clip files go and the model reloads.
void importInspectedBackup(BackupInspection backup, AppModel& model, std::optional<std::string> passphrase,
                           const TaskScope& scope, Completion completion);

}  // namespace BackupFileService

}  // namespace quellio
