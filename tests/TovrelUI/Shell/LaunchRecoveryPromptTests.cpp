/*
 * Pins the wording and the buttons of the prompt shown when the database is found damaged at
 * launch. The model is made from the outcome of a backup scan, the damage detail, a function that
 * writes dates and the store folder, from which the Quarantine and Backups paths in the message
 * follow. The outcome decides both the sentences about backups and whether a restore is offered.
 * The detail is also translated into plain words, and cut when it is too long.
 */
#include <gmock/gmock.h>

#include "TovrelUI/Shell/LaunchRecoveryPromptModel.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// The date passed in is ignored, so the expected message does not depend on a clock, time zone or
// locale.
std::string dateText(Date) {
    return "Jan 5, 2024, 10:32";
}

TEST(LaunchRecoveryPrompt, OffersARestoreOnlyWithAVerifiedBackupAndSaysWhyNot) {
    const std::string opening =
        "The database failed integrity verification (bad page). Your existing database and "
        "images will be preserved under Quarantine/.\n\n";
    const std::string closing =
        "If you have a JSON or encrypted backup, start fresh and import it from Settings → Backup.\n\n"
        "In plain words: Quellio checked its history file as it started and found it damaged. ";
    const std::string kept = " The damaged files are kept, never deleted.\n\n";
    const std::string withRestore =
        "Quarantine & Restore Backup moves the damaged files into /home/ann/.local/share/Quellio/Quarantine and puts "
        "the copy in their place. Quarantine & Start Fresh moves them there and starts Quellio with an empty history. "
        "Quit closes Quellio and changes nothing.";
    const std::string withoutRestore =
        "Quarantine & Start Fresh moves the damaged files into /home/ann/.local/share/Quellio/Quarantine and starts "
        "Quellio with an empty history. Quit closes Quellio and changes nothing.";
    // The parameter is the general scan result, so a found backup, a failed scan and an empty one
    // all go through the same call and differ in nothing else.
    const auto make = [](const BackupScanResult& scan) {
        return LaunchRecoveryPromptModel::make(scan, "bad page", dateText, "/home/ann/.local/share/Quellio");
    };

    const auto found =
        make(VerifiedSQLiteBackup{.url = "/home/ann/.local/share/Quellio/Backups/quellio-20240105.sqlite"});
    EXPECT_EQ(found.title, "Quellio's clipboard database is damaged");
    EXPECT_EQ(found.message,
              opening + "Latest verified SQLite backup: quellio-20240105.sqlite (Jan 5, 2024, 10:32).\n" + closing +
                  "It has a copy of the history that it made itself and checked: "
                  "/home/ann/.local/share/Quellio/Backups/quellio-20240105.sqlite." +
                  kept + withRestore);
    EXPECT_THAT(found.buttonTitles, ElementsAre("Quarantine & Restore Backup", "Quarantine & Start Fresh", "Quit"));
    EXPECT_TRUE(found.offersRestore);

    // A scan that failed is told apart from one that found nothing: the message gives the reason,
    // yet the choices are the same two, since there is no copy to put back.
    const auto failed = make(BackupScanFailed{"no access"});
    EXPECT_EQ(failed.message, opening + "Backups/ could not be scanned (no access). " + closing +
                                  "It could not look for the copies of the history that it makes itself in "
                                  "/home/ann/.local/share/Quellio/Backups." +
                                  kept + withoutRestore);
    EXPECT_THAT(failed.buttonTitles, ElementsAre("Quarantine & Start Fresh", "Quit"));
    EXPECT_FALSE(failed.offersRestore);

    const auto none = make(NoBackupFound{});
    EXPECT_EQ(none.message, opening + "No verified SQLite backup was found in Backups/. " + closing +
                                "It found no sound copy of the history that it makes itself in "
                                "/home/ann/.local/share/Quellio/Backups." +
                                kept + withoutRestore);
    EXPECT_FALSE(none.offersRestore);
}

TEST(LaunchRecoveryPrompt, SaysPlainlyWhatIsWrongInsteadOfTheStoresOwnWords) {
    // Different details lead to the same sentence: the version number in the schema messages and
    // the page number in the integrity report make no difference to the person.
    const std::pair<const char*, const char*> cases[] = {
        {"file is not a database", "the file is not a database that Quellio can read"},
        {"Incomplete schema at user_version 0", "parts of the history's tables are missing"},
        {"Missing required tables at user_version 1", "parts of the history's tables are missing"},
        {"*** in database main ***; Page 5: btreeInitPage() returns error code 11", "parts of the file are damaged"},
        {"database disk image is malformed", "parts of the file are damaged"},
    };
    for (const auto& [detail, plain] : cases)
        EXPECT_EQ(LaunchRecoveryPromptModel::plainDamage(detail), plain) << detail;
}

TEST(LaunchRecoveryPrompt, ALongDetailIsCutAtTwoHundredCharactersNeverInsideOne) {
    const auto detailIn = [](const LaunchRecoveryPromptModel& prompt) {
        // The detail stands in the first parentheses of the message, so the text between the first
        // "(" and the next "). " is what the model kept of it.
        const std::size_t start = prompt.message.find('(') + 1;
        return prompt.message.substr(start, prompt.message.find("). ") - start);
    };
    const std::string accented = "é";
    std::string exactly200;
    // Each of the 200 characters takes more than one byte, so a limit counted in bytes would cut
    // this text although it is just within bounds.
    for (int index = 0; index < 200; ++index) exactly200 += accented;

    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, exactly200, dateText, "/s")), exactly200);
    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, exactly200 + "x", dateText, "/s")),
              exactly200 + "…");
    const std::string family = "👨‍👩‍👧‍👦";
    // The family is several code points but one character, the 200th here. It must stay whole, and
    // only the "x" after it, the 201st, gives way to the ellipsis.
    const std::string endingInAFamily = exactly200.substr(0, 199 * accented.size()) + family;
    EXPECT_EQ(detailIn(LaunchRecoveryPromptModel::make(NoBackupFound{}, endingInAFamily + "x", dateText, "/s")),
              endingInAFamily + "…");
}

}  // namespace
}  // namespace quellio
