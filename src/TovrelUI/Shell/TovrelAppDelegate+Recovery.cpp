/*
 * Opens the history database and, when it is damaged, lets the person choose between a verified
 * backup, a fresh start and quitting. The scan for backups shapes the prompt, and the index of the
 * pressed button picks the branch. The result is an open store, null when neither remedy was
 * chosen, or an exception for other failures.
 */
#include <QDateTime>
#include <QLocale>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Kit/Controls/Alert.h"
#include "TovrelUI/Shell/LaunchRecoveryPromptModel.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kStartupLog("startup");

/// A medium date and a short time, in the person's language.
std::string formattedBackupDate(Date date) {
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970 * 1000));
    const QLocale locale;
    return fromQt(locale.toString(moment.date(), "MMM d, yyyy") + ", " +
                  locale.toString(moment.time(), QLocale::ShortFormat));
}

std::optional<int> askHowToRecover(const LaunchRecoveryPromptModel& prompt) {
    Alert alert{.severity = AlertSeverity::critical, .title = toQt(prompt.title), .message = toQt(prompt.message)};
    // Default buttons would shift the indexes that the caller compares, so the list holds just the
    // prompt's titles, in their order.
    alert.buttons.clear();
    for (const std::string& title : prompt.buttonTitles) alert.buttons.push_back({toQt(title)});
    return alert.runModal();
}

}  // namespace

std::unique_ptr<TovrelStore> TovrelAppDelegate::openStoreWithRecoveryIfNeeded(const fs::path& storeFolder,
                                                                              bool isSmokeTest) {
    try {
        return std::make_unique<TovrelStore>(storeFolder, true);
    } catch (const TovrelStoreError& error) {
        // Other failures go on to the caller, and so does damage in a smoke test, which must not
        // wait at a dialog.
        if (error.kind() != TovrelStoreError::Kind::corruptedDatabase || isSmokeTest) throw;
        const BackupScanResult scan = TovrelStoreRecovery::scanVerifiedSQLiteBackups(storeFolder);
        kStartupLog.error("The database is damaged: ", error.detail());
        const LaunchRecoveryPromptModel prompt = LaunchRecoveryPromptModel::make(
            scan, LaunchRecoveryPromptModel::plainDamage(error.detail()), formattedBackupDate, storeFolder);
        const std::optional<int> answer = askHowToRecover(prompt);

        // Restoring, when offered, is button 0 and pushes the fresh start to 1; without it the
        // fresh start is button 0.
        const int startFreshButton = prompt.offersRestore ? 1 : 0;
        if (prompt.offersRestore && answer == 0) {
            // `std::get` throws unless the scan holds a verified backup, so `offersRestore` must
            // be true only in that case.
            TovrelStoreRecovery::quarantineAndRestoreBackup(std::get<VerifiedSQLiteBackup>(scan), storeFolder,
                                                            Date::now());
            return std::make_unique<TovrelStore>(storeFolder, true);
        }
        if (answer == startFreshButton) {
            TovrelStoreRecovery::quarantineDatabaseFiles(storeFolder, Date::now());
            return std::make_unique<TovrelStore>(storeFolder, false);
        }
        return nullptr;
    }
}

}  // namespace quellio
