#include "TovrelUI/Shell/LaunchRecoveryPromptModel.h"

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr std::size_t kMaxDetailCharacters = 200;

std::string shortened(std::string_view detail) {
    if (!text::isLongerThan(detail, kMaxDetailCharacters)) return std::string(detail);
    return text::concat(text::prefix(detail, kMaxDetailCharacters), "…");
}

struct BackupSentence {
    const std::function<std::string(Date)>& formatDate;

    std::string operator()(const VerifiedSQLiteBackup& backup) const {
        return text::concat("Latest verified SQLite backup: ", backup.url.filename().string(), " (",
                            formatDate(backup.modifiedAt), ").\n");
    }
    std::string operator()(const BackupScanFailed& failure) const {
        return text::concat("Backups/ could not be scanned (", failure.reason, "). ");
    }
    std::string operator()(const NoBackupFound&) const { return "No verified SQLite backup was found in Backups/. "; }
};

}  // namespace

LaunchRecoveryPromptModel LaunchRecoveryPromptModel::make(const BackupScanResult& scanResult, std::string_view detail,
                                                          const std::function<std::string(Date)>& formatDate) {
    const bool offersRestore = std::holds_alternative<VerifiedSQLiteBackup>(scanResult);
    std::string message =
        text::concat("The database failed integrity verification (", shortened(detail),
                     "). Your existing database and images will be preserved under Quarantine/.\n\n",
                     std::visit(BackupSentence{formatDate}, scanResult),
                     "If you have a JSON or encrypted backup, start fresh and import it from Settings → Backup.");
    std::vector<std::string> buttons = {"Quarantine & Start Fresh", "Quit"};
    if (offersRestore) buttons.insert(buttons.begin(), "Quarantine & Restore Backup");
    return {.title = "Quellio's clipboard database is damaged",
            .message = std::move(message),
            .buttonTitles = std::move(buttons),
            .offersRestore = offersRestore};
}

}  // namespace quellio
