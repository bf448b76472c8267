/*
 * Checks which of the files handed to the program is taken as an encrypted backup: the first with
 * a supported extension, or none.
 */
#include <gmock/gmock.h>

#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {
namespace {

TEST(OpenedFiles, OnlyTheFirstEncryptedBackupIsHandedToTheSettingsInAnyLetterCase) {
    using Files = std::vector<std::filesystem::path>;
    // The bare name "quelliobackup" has no dot and so no extension, which is why it does not
    // count.
    const std::pair<Files, std::optional<std::filesystem::path>> cases[] = {
        {{"/b/Backup.json", "/b/One.QuellioBackup", "/b/Two.quelliobackup"}, "/b/One.QuellioBackup"},
        {{"/b/Old.tovrelbackup"}, "/b/Old.tovrelbackup"},
        {{"/b/Backup.json", "/b/notes.txt", "/b/quelliobackup"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [files, handed] : cases) {
        EXPECT_EQ(TovrelAppDelegate::firstSupportedBackupURL(files), handed) << files.size();
    }
}

}  // namespace
}  // namespace quellio
