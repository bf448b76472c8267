#include <gmock/gmock.h>

#include "TovrelUI/Shell/LaunchRecoveryPromptModel.h"

namespace quellio {
namespace {

using testing::ElementsAre;

std::string dateText(Date) {
    return "Jan 5, 2024, 10:32";
}

TEST(LaunchRecoveryPrompt, OffersARestoreOnlyWithAVerifiedBackupAndSaysWhyNot) {
    const std::string opening =
        "The database failed integrity verification (bad page). Your existing database and "
        "images will be preserved under Quarantine/.\n\n";
    const std::string closing =
        "If you have a JSON or encrypted backup, start fresh and import it from Settings → Backup.";

    const auto found = LaunchRecoveryPromptModel::make(
        VerifiedSQLiteBackup{.url = "/store/Backups/quellio-20240105.sqlite"}, "bad page", dateText);
    EXPECT_EQ(found.title, "Quellio's clipboard database is damaged");
    EXPECT_EQ(found.message,
              opening + "Latest verified SQLite backup: quellio-20240105.sqlite (Jan 5, 2024, 10:32).\n" + closing);
    EXPECT_THAT(found.buttonTitles, ElementsAre("Quarantine & Restore Backup", "Quarantine & Start Fresh", "Quit"));
    EXPECT_TRUE(found.offersRestore);

    const auto failed = LaunchRecoveryPromptModel::make(BackupScanFailed{"no access"}, "bad page", dateText);
    EXPECT_EQ(failed.message, opening + "Backups/ could not be scanned (no access). " + closing);
    EXPECT_THAT(failed.buttonTitles, ElementsAre("Quarantine & Start Fresh", "Quit"));
    EXPECT_FALSE(failed.offersRestore);

    const auto none = LaunchRecoveryPromptModel::make(NoBackupFound{}, "bad page", dateText);
    EXPECT_EQ(none.message, opening + "No verified SQLite backup was found in Backups/. " + closing);
    EXPECT_FALSE(none.offersRestore);
}

TEST(LaunchRecoveryPrompt, ALongDetailIsCutAtTwoHundredCharactersNeverInsideOne) {
    const auto detailIn = [](const LaunchRecoveryPromptModel& prompt) {
        const std::size_t start = prompt.message.find('(') + 1;
        return prompt.message.substr(start, prompt.message.find("). ") - start);
    };
    const std::string accented = "é";
    std::string exactly200;
    for (int index = 0; index < 200; ++index) exactly200 += accented;

    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, exactly200, dateText)), exactly200);
    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, exactly200 + "x", dateText)), exactly200 + "…");
    const std::string family = "👨‍👩‍👧‍👦";
    const std::string endingInAFamily = exactly200.substr(0, 199 * accented.size()) + family;
    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, endingInAFamily + "x", dateText)),
              endingInAFamily + "…");
}

}  // namespace
}  // namespace quellio
