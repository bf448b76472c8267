/*
 * Composes the wording and the buttons of the alert for a damaged history database; it builds
 * strings only and touches no files. The scan result is visited twice, once for a technical
 * sentence and once for a plain one, and both are joined with fixed text. Whether it holds a
 * verified backup decides the buttons as well as their explanation, which keeps the two in
 * agreement. A new kind of scan result needs an overload in both visitors, or std::visit does not
 * compile.
 */
#include "TovrelUI/Shell/LaunchRecoveryPromptModel.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/StorageLayout.h"

namespace quellio {
namespace {

constexpr std::size_t kMaxDetailCharacters = 200;

// A detail of 200 characters passes unchanged; one of 201 is cut to its first 200 and gets an
// ellipsis, so the reader can tell that something was left out.
std::string shortened(std::string_view detail) {
    if (!text::isLongerThan(detail, kMaxDetailCharacters)) return std::string(detail);
    return text::concat(text::prefix(detail, kMaxDetailCharacters), "…");
}

struct BackupSentence {
    // A reference only, so the visitor must not outlive the function; make() uses it within a
    // single visit.
    const std::function<std::string(Date)>& formatDate;

    std::string operator()(const VerifiedSQLiteBackup& backup) const {
        // This sentence ends its line, while the other two end with a space, because make()
        // appends the advice on importing a backup directly after it.
        return text::concat("Latest verified SQLite backup: ", backup.url.filename().string(), " (",
                            formatDate(backup.modifiedAt), ").\n");
    }
    std::string operator()(const BackupScanFailed& failure) const {
        return text::concat("Backups/ could not be scanned (", failure.reason, "). ");
    }
    std::string operator()(const NoBackupFound&) const { return "No verified SQLite backup was found in Backups/. "; }
};

/// The same in plain words, with the whole path of each folder, which the fixed sentences name only by its last part.
struct PlainBackupSentence {
    // In make() this refers to a temporary path, which lasts until the end of the full expression
    // and so outlives the visit.
    const std::filesystem::path& backups;

    std::string operator()(const VerifiedSQLiteBackup& backup) const {
        return text::concat("It has a copy of the history that it made itself and checked: ", shown(backup.url), ".");
    }
    // The reason is left out because BackupSentence has already given it earlier in the same
    // message.
    std::string operator()(const BackupScanFailed&) const {
        return text::concat("It could not look for the copies of the history that it makes itself in ", shown(backups),
                            ".");
    }
    std::string operator()(const NoBackupFound&) const {
        return text::concat("It found no sound copy of the history that it makes itself in ", shown(backups), ".");
    }

    // A path may contain a line feed or another control character, which would otherwise break up
    // the sentence around it.
    static std::string shown(const std::filesystem::path& path) { return text::withControlsEscaped(path.native()); }
};

/// What each button does, in the order of the buttons.
std::string whatTheButtonsDo(bool offersRestore, const std::filesystem::path& quarantine) {
    // Both variants stop right after saying where the damaged files go, so the shared ending about
    // an empty history fits either one.
    const std::string restore = text::concat(
        "Quarantine & Restore Backup moves the damaged files into ", PlainBackupSentence::shown(quarantine),
        " and puts the copy in their place. Quarantine & Start Fresh moves them there");
    const std::string startFresh =
        text::concat("Quarantine & Start Fresh moves the damaged files into ", PlainBackupSentence::shown(quarantine));
    return text::concat(offersRestore ? restore : startFresh,
                        " and starts Quellio with an empty history. Quit closes Quellio and changes nothing.");
}

}  // namespace

std::string LaunchRecoveryPromptModel::plainDamage(std::string_view detail) {
    // Lowercasing makes the match independent of case, and the order of the tests matters: "File
    // is not a database (schema unreadable)" fits both and gets the first answer.
    const std::string words = text::lowercased(detail);
    if (words.find("not a database") != std::string::npos || words.find("file is encrypted") != std::string::npos) {
        return "the file is not a database that Quellio can read";
    }
    if (words.find("schema") != std::string::npos || words.find("tables") != std::string::npos) {
        return "parts of the history's tables are missing";
    }
    // Whatever matches none of the words, an empty detail included, ends up here.
    return "parts of the file are damaged";
}

LaunchRecoveryPromptModel LaunchRecoveryPromptModel::make(const BackupScanResult& scanResult, std::string_view detail,
                                                          const std::function<std::string(Date)>& formatDate,
                                                          const std::filesystem::path& storeFolder) {
    // The fixed sentences spell out Quarantine/ and Backups/ themselves, so a folder renamed in
    // StorageLayout has to be renamed there too.
    const std::filesystem::path quarantine = storeFolder / StorageLayout::kQuarantineFolder;
    const bool offersRestore = std::holds_alternative<VerifiedSQLiteBackup>(scanResult);
    std::string message =
        text::concat("The database failed integrity verification (", shortened(detail),
                     "). Your existing database and images will be preserved under Quarantine/.\n\n",
                     std::visit(BackupSentence{formatDate}, scanResult),
                     "If you have a JSON or encrypted backup, start fresh and import it from Settings → Backup.",
                     "\n\nIn plain words: Quellio checked its history file as it started and found it damaged. ",
                     std::visit(PlainBackupSentence{storeFolder / StorageLayout::kBackupsFolder}, scanResult),
                     " The damaged files are kept, never deleted.\n\n", whatTheButtonsDo(offersRestore, quarantine));
    std::vector<std::string> buttons;
    // Without a backup there are two buttons and Start Fresh moves from second place to first, so
    // a button's index means something only together with offersRestore.
    if (offersRestore) buttons.emplace_back("Quarantine & Restore Backup");
    buttons.emplace_back("Quarantine & Start Fresh");
    buttons.emplace_back("Quit");
    return {.title = "Quellio's clipboard database is damaged",
            .message = std::move(message),
            .buttonTitles = std::move(buttons),
            .offersRestore = offersRestore};
}

}  // namespace quellio
