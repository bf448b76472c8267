/*
 * Tests LegacyTovrelMigration::migrateIfNeeded, which copies the database and images of a former
 * folder into a new one and leaves the originals as they were. The fixture places both folders in
 * a temporary directory, and the tests add images, links, a lock or damage before they migrate.
 * Copies and skips are reported as an outcome, while failures are thrown. A failure must not leave
 * a database under the new name, because its presence makes the next run skip.
 */
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "Support/Core/ErrorText.h"
#include "Support/Core/FileSizeLimit.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Migration/LegacyTovrelMigration.h"
#include "TovrelCore/Store/StoreLock.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Kind = LegacyMigrationOutcome::Kind;
using testing::UnorderedElementsAre;

// A folder that cannot be opened gives an empty list, since the iterator then starts at its end.
// Directory order is unspecified, hence the unordered matchers in the tests.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename());
    return names;
}

class MigrationTest : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path legacy = folder / "Tovrel";
    fs::path target = folder / "Quellio";

    /// The former database, made by a store of today's schema under the former name.
    void makeLegacyDatabase() {
        {
            // The inner block ends the store before the copy below, which takes the main database
            // file and nothing beside it.
            TovrelStore maker(folder / "maker");
            maker.createManualTextItem("from the former product");
        }
        fs::create_directories(legacy);
        fs::copy_file(folder / "maker" / "quellio.sqlite", legacy / "tovrel.sqlite");
    }

    LegacyMigrationOutcome migrate() { return LegacyTovrelMigration::migrateIfNeeded(legacy, target); }
};

TEST_F(MigrationTest, CarriesRowsStillInTheLogAndTheImagesAndLeavesTheFormerFilesAlone) {
    makeLegacyDatabase();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((legacy / "tovrel.sqlite").c_str(), &writer), SQLITE_OK);
    // Closing the last connection would otherwise fold the log into the former database, and the
    // comparison of its bytes further down would fail through the test's own doing.
    sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // With automatic checkpoints off, the new row stays in the log while the writer is open. A
    // migration that copied just tovrel.sqlite would lose it.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; INSERT INTO pinboards VALUES "
                           "('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'Only in the log', 'coral', 0, 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Of these, a.png and b.PNG are copied, which gives the count of 2. The hidden file and the
    // text file are left out, kept.png already exists in the target, and the directory sub.png is
    // no image despite its name.
    for (const char* name : {"a.png", ".hidden.png", "notes.txt", "b.PNG", "kept.png"}) {
        writeFile(legacy / "Images" / name, std::string("former ") + name);
    }
    fs::create_directories(legacy / "Images" / "sub.png");
    writeFile(target / "Images" / "kept.png", "current");
    const Bytes formerDatabase = readFile(legacy / "tovrel.sqlite");

    EXPECT_EQ(migrate(), (LegacyMigrationOutcome{.kind = Kind::migrated, .copiedImageCount = 2}));
    sqlite3_close(writer);

    // The exact list also rules out a log or a staged file left beside the new database.
    EXPECT_THAT(entriesOf(target), UnorderedElementsAre("quellio.sqlite", "quellio.lock", "Images"));
    EXPECT_THAT(entriesOf(target / "Images"), UnorderedElementsAre("a.png", "b.PNG", "kept.png"));
    EXPECT_EQ(readFile(target / "Images" / "kept.png"), "current");
    EXPECT_EQ(readFile(target / "Images" / "b.PNG"), "former b.PNG");
    struct stat status {};
    for (const char* path : {"quellio.sqlite", "Images/a.png"}) {
        ASSERT_EQ(::stat((target / path).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << path;
    }
    EXPECT_EQ(readFile(legacy / "tovrel.sqlite"), formerDatabase);
    {
        TovrelStore store(target);
        EXPECT_EQ(store.fetchAllPinboards().at(0).name, "Only in the log");
        EXPECT_EQ(store.fetchAllItems().at(0).plainText, "from the former product");
    }
    EXPECT_EQ(migrate().kind, Kind::skippedTargetExists);
}

TEST_F(MigrationTest, SkipsWithoutAFormerDatabaseOrWithACurrentOne) {
    EXPECT_EQ(migrate().kind, Kind::skippedLegacyMissing);
    EXPECT_FALSE(fs::exists(target)) << "nothing is created";
    // Images alone do not make a former installation; without the database the migration skips and
    // creates nothing.
    writeFile(legacy / "Images" / "a.png", "former");
    EXPECT_EQ(migrate().kind, Kind::skippedLegacyMissing);
    EXPECT_FALSE(fs::exists(target));

    fs::remove_all(legacy);
    makeLegacyDatabase();
    // This is not even a valid database. The presence of the file is enough to skip, and its
    // content must stay.
    writeFile(target / "quellio.sqlite", "current");
    EXPECT_EQ(migrate().kind, Kind::skippedTargetExists);
    EXPECT_EQ(readFile(target / "quellio.sqlite"), "current");
}

TEST_F(MigrationTest, FailsWholeOnLinksALockOrADamagedDatabaseAndPlacesNothing) {
    makeLegacyDatabase();
    writeFile(folder / "elsewhere" / "x.png", "x");
    {
        fs::create_directory_symlink(folder / "elsewhere", legacy / "Images");
        EXPECT_EQ(errorOf([&] { migrate(); }),
                  "Symbolic link not allowed in storage path: " + (legacy / "Images").native());
        // Removes the link and not the folder behind it, whose x.png the next block still links
        // to.
        fs::remove(legacy / "Images");
    }
    {
        fs::create_directories(legacy / "Images");
        fs::create_symlink(folder / "elsewhere" / "x.png", legacy / "Images" / "x.png");
        EXPECT_THAT(errorOf([&] { migrate(); }), testing::StartsWith("Symbolic link not allowed in storage path: "));
        fs::remove_all(legacy / "Images");
    }
    {
        // Holds the lock of the target as a running application would, and lets go of it at the
        // end of the block.
        const StoreLock running(target);
        EXPECT_EQ(errorOf([&] { migrate(); }), "Storage directory is already locked by another Quellio instance");
    }
    // These bytes are no SQLite database, so the check has to refuse them before anything takes
    // the final name.
    writeFile(legacy / "tovrel.sqlite", std::string(8192, 'x'));
    EXPECT_THAT(errorOf([&] { migrate(); }), testing::StartsWith("Database integrity check failed: "));
    EXPECT_THAT(entriesOf(target), UnorderedElementsAre("quellio.lock", "Images")) << "no staged file and no database";
}

TEST_F(MigrationTest, AnImageCutShortByAFullDiskIsCopiedWholeNextTime) {
    makeLegacyDatabase();
    const Bytes large(1 << 20, 'L');
    writeFile(legacy / "Images" / "large.png", large);
    writeFile(legacy / "Images" / "small.png", "small");
    {
        // The image of 1 MiB exceeds this limit of 256 KiB, so its copy fails; the limit is lifted
        // when the block ends.
        const FileSizeLimit fullDisk(256 * 1024);
        EXPECT_THAT(errorOf([&] { migrate(); }), testing::HasSubstr("File too large"));
    }
    // Were a database in place by now, the next run would skip and large.png would never arrive.
    EXPECT_FALSE(fs::exists(target / "quellio.sqlite"));
    EXPECT_FALSE(fs::exists(target / "Images" / "large.png")) << "no truncated file under the image's name";

    EXPECT_EQ(migrate().kind, Kind::migrated);
    EXPECT_EQ(readFile(target / "Images" / "large.png"), large);
    EXPECT_EQ(readFile(target / "Images" / "small.png"), "small");
    // Rules out a partial copy left behind under some other name.
    EXPECT_THAT(entriesOf(target / "Images"), UnorderedElementsAre("large.png", "small.png"));
}

}  // namespace
}  // namespace quellio
