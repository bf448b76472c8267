/*
 * Damages stores on purpose and checks that recovery picks a sound backup, sets the damaged files
 * aside and puts the backup in place without losing anything. The flow under test is a refused
 * opening, a scan of Backups, then quarantineAndRestoreBackup, or quarantineDatabaseFiles when
 * starting fresh, and finally a new opening. Recovery needs the same lock as a store, so the
 * stores in these tests are closed by scope before it runs, except where the conflict is the
 * point. Backup ages are set by hand through file times, and a fixed kNow makes the date in the
 * quarantine folder names predictable.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Store/StoreTestSupport.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;
using testing::ElementsAre;

// The explicit length 16 keeps the NUL that ends the 15 character header text. With 4080 filler
// bytes the total is 4096. The file starts like a database, so a check of the header alone would
// accept it.
const Bytes kGarbage = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');

/// The bytes of a sound database that holds one clip.
Bytes historyHolding(const std::string& text) {
    // The store has to be closed before the file is read: closing moves the log into the database,
    // and only the main file is returned.
    const TemporaryFolder folder;
    {
        TovrelStore store(folder.path());
        store.saveCapturedItem(textClip(text));
    }
    return readFile(folder / "quellio.sqlite");
}

// age counts seconds back from the shared reference, cut to whole seconds, so 300 is older than
// 200. The time is set after the write, which would otherwise replace it.
fs::path writeBackup(const fs::path& base, const std::string& name, const Bytes& bytes, double age) {
    const fs::path file = writeFile(base / "Backups" / name, bytes);
    static const fs::file_time_type reference = fs::file_time_type::clock::now();  // so that equal ages tie
    const auto when = reference - std::chrono::seconds(static_cast<int>(age));
    fs::last_write_time(file, when);
    return file;
}

/// Points the system's temporary folder elsewhere while it lives.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const fs::path& folder) {
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv that follows.
        if (const char* value = std::getenv("TMPDIR")) previous_ = value;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;
    // A variable that was not set before is removed again, not left empty, so later code sees the
    // environment as it was.
    ~TemporaryFolderOverride() { previous_ ? ::setenv("TMPDIR", previous_->c_str(), 1) : ::unsetenv("TMPDIR"); }

private:
    // Empty when TMPDIR was not set at construction, which is different from a set but empty
    // value.
    std::optional<std::string> previous_;
};

// Used to tell a hard link from a copy: within one file system, two names with the same inode are
// one file. lstat does not follow a symbolic link, so a link would show its own inode.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_ino;
}

// Finds leftover working copies, which recovery keeps under names that start with a dot. Unlike a
// plain listing with an ignored error, this throws when the folder is missing, so an empty result
// means that the folder was really read.
std::vector<std::string> hiddenNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().native().starts_with('.')) names.push_back(entry.path().filename());
    }
    return names;
}

TEST(StoreRecovery, SetsAGarbageDatabaseAsideUntouchedAndRestoresTheNewestSoundBackup) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    {
        TovrelStore store(base);
        store.saveImageData("png bytes", "picture.png");
    }
    // The ages 300, 200 and 100 make the damaged backup the newest. The scan has to pass over it
    // and settle on the one aged 200, not fall back to the oldest.
    writeBackup(base, "older.sqlite", historyHolding("older"), 300);
    writeBackup(base, "newer.sqlite", historyHolding("newer"), 200);
    writeBackup(base, "newest-but-damaged.sqlite", kGarbage, 100);
    writeFile(base / "quellio.sqlite", kGarbage);
    writeFile(base / "quellio.sqlite-wal", "not a log");

    // Pruning is requested here, yet picture.png must survive: the integrity check has to refuse
    // the database before any image is judged to be an orphan.
    EXPECT_THAT(failureOf([&] { TovrelStore store(base, /*pruneOrphanImagesOnOpen=*/true); }),
                testing::StartsWith("Database integrity check failed: "));
    EXPECT_EQ(readFile(base / "quellio.sqlite"), kGarbage) << "a refused database stays as it was";

    const std::optional<VerifiedSQLiteBackup> backup = TovrelStoreRecovery::findLatestVerifiedSQLiteBackup(base);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->url, base / "Backups" / "newer.sqlite");
    const fs::path quarantine = TovrelStoreRecovery::quarantineAndRestoreBackup(*backup, base, kNow);

    EXPECT_THAT(quarantine.filename().native(), testing::MatchesRegex("corrupted-20270115-080000-[0-9a-f]{8}"));
    EXPECT_EQ(quarantine.parent_path(), base / "Quarantine");
    EXPECT_EQ(modeOf(quarantine), 0700u);
    EXPECT_EQ(readFile(quarantine / "quellio.sqlite"), kGarbage);
    EXPECT_EQ(readFile(quarantine / "quellio.sqlite-wal"), "not a log");
    EXPECT_EQ(modeOf(quarantine / "quellio.sqlite"), 0600u);
    // The same inode shows that the quarantine holds a hard link to the picture and not a second
    // copy of its bytes.
    EXPECT_EQ(inodeOf(quarantine / "Images" / "picture.png"), inodeOf(base / "Images" / "picture.png"));
    // The old log must not stay beside the restored database, since SQLite would take it as
    // belonging to that file.
    EXPECT_FALSE(fs::exists(base / "quellio.sqlite-wal"));
    EXPECT_THAT(hiddenNamesIn(base), ElementsAre()) << "no staging copy is left";

    TovrelStore restored(base, /*pruneOrphanImagesOnOpen=*/true);
    EXPECT_THAT(textsOf(restored.fetchAllItems()), ElementsAre("newer"));
    // Pruning removes one name of the picture. The bytes stay readable through the other name in
    // the quarantine, as the next check shows.
    EXPECT_FALSE(fs::exists(base / "Images" / "picture.png")) << "the restored history names no image";
    EXPECT_EQ(readFile(quarantine / "Images" / "picture.png"), "png bytes");
}

TEST(StoreRecovery, TakesOnlySoundCopiesOfAReadableSchemaAndNeverOpensTheCandidate) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    fs::create_directories(base);

    // A store without a Backups folder is the ordinary case of no backup, not a failed scan.
    EXPECT_EQ(TovrelStoreRecovery::scanVerifiedSQLiteBackups(base), BackupScanResult(NoBackupFound{}));

    const Bytes sound = historyHolding("sound");
    // Applies the SQL to a scratch copy of the sound bytes, so a variant differs from them by that
    // one change.
    const auto variant = [&](const std::string& sql) {
        const TemporaryFolder scratch;
        writeFile(scratch / "db.sqlite", sound);
        runSQL(scratch / "db.sqlite", sql);
        return readFile(scratch / "db.sqlite");
    };
    // The two acceptable backups are the oldest, both aged 500, so choosing by date alone would
    // pick a wrong one. An extra column is harmless, as the later search without b-same-age.sqlite
    // shows.
    writeBackup(base, "a-extra-column.sqlite", variant("ALTER TABLE clip_items ADD COLUMN extra TEXT;"), 500);
    writeBackup(base, "b-same-age.sqlite", sound, 500);
    writeBackup(base, "c-newer-schema.sqlite", variant("PRAGMA user_version = 2;"), 100);
    // The index has to go first, because SQLite refuses to drop a column that an index uses.
    writeBackup(base, "d-no-hash.sqlite",
                variant("DROP INDEX idx_clip_items_hash; ALTER TABLE clip_items DROP COLUMN content_hash;"), 100);
    writeBackup(base, "e-short.sqlite", "SQLite for", 50);
    writeBackup(base, "f-text.sqlite", "just some text that is long enough to have a header", 50);
    // The link leads to a sound database and sorts after b-same-age.sqlite. If links were followed
    // it would tie on age and win by name.
    fs::create_symlink(base / "Backups" / "b-same-age.sqlite", base / "Backups" / "g-link.sqlite");
    const Bytes before = readFile(base / "Backups" / "b-same-age.sqlite");

    // The copies, as large as the history, go into the store's own private folder and never into a shared one.
    const TemporaryFolderOverride noTemporaryFolder(writeFile(folder / "not a folder", ""));
    // TMPDIR now names a regular file, so creating a working folder below it would fail and the
    // scan would not find its backup.
    const BackupScanResult found = TovrelStoreRecovery::scanVerifiedSQLiteBackups(base);
    // Needed before std::get, which throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<VerifiedSQLiteBackup>(found));
    const auto& backup = std::get<VerifiedSQLiteBackup>(found);
    EXPECT_EQ(backup.url, base / "Backups" / "b-same-age.sqlite") << "of equal dates, the name that sorts last";
    EXPECT_EQ(backup.byteCount, std::ssize(sound));
    EXPECT_EQ(readFile(backup.url), before);
    EXPECT_FALSE(fs::exists(base / "Backups" / "b-same-age.sqlite-wal")) << "only a copy was opened";
    EXPECT_THAT(hiddenNamesIn(base), ElementsAre()) << "every copy is removed";

    fs::remove(base / "Backups" / "b-same-age.sqlite");
    EXPECT_EQ(TovrelStoreRecovery::findLatestVerifiedSQLiteBackup(base)->url,
              base / "Backups" / "a-extra-column.sqlite");

    // Here the Backups folder itself becomes a link. The scan reports that as a failure with a
    // reason, so it cannot be mistaken for having no backups.
    fs::rename(base / "Backups", folder / "RealBackups");
    fs::create_directory_symlink(folder / "RealBackups", base / "Backups");
    EXPECT_EQ(TovrelStoreRecovery::scanVerifiedSQLiteBackups(base),
              BackupScanResult(
                  BackupScanFailed{"Symbolic link not allowed in storage path: " + (base / "Backups").native()}));
}

TEST(StoreRecovery, RefusesToRestoreTheLiveDatabaseOrWhileAStoreIsOpen) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    TovrelStore open(base);
    writeBackup(base, "sound.sqlite", historyHolding("sound"), 10);

    // The second spelling resolves to the same file, so comparing the paths as plain text would
    // miss it. The store is open throughout, and the message shows that this check comes before
    // the one for the lock.
    for (const fs::path& live : {base / "quellio.sqlite", base / "Backups" / ".." / "." / "quellio.sqlite"}) {
        EXPECT_EQ(failureOf([&] { TovrelStoreRecovery::quarantineAndRestoreBackup({.url = live}, base, kNow); }),
                  "Invalid backup snapshot: Cannot restore live database onto itself")
            << live;
    }
    const std::string locked = "Storage directory is already locked by another Quellio instance";
    EXPECT_EQ(failureOf([&] {
                  TovrelStoreRecovery::quarantineAndRestoreBackup({.url = base / "Backups" / "sound.sqlite"}, base,
                                                                  kNow);
              }),
              locked);
    EXPECT_EQ(failureOf([&] { TovrelStoreRecovery::quarantineDatabaseFiles(base, kNow); }), locked);
    // The scan needs the lock too, but hands the conflict back as a BackupScanFailed value where
    // the two calls above throw.
    EXPECT_EQ(TovrelStoreRecovery::scanVerifiedSQLiteBackups(base), BackupScanResult(BackupScanFailed{locked}));
    // The refusals come before the quarantine folder is made, so a failed attempt leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(base / "Quarantine"));
}

TEST(StoreRecovery, TheNextOpeningRemovesTheCopiesOfAVerificationCutShort) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    const fs::path leftover = base / ".verify-0b6a4bd2-6c0e-4e8e-9d34-2f1f3a1c5e77";
    writeFile(leftover / "candidate.sqlite", historyHolding("the whole history"));
    writeFile(leftover / "candidate.sqlite-wal", "its log");
    const fs::path elsewhere = writeFile(folder / "elsewhere" / "kept", "not the store's");
    // The link shares the .verify- prefix with the leftover, so the cleanup meets it. The file
    // behind it lies outside the store and has to remain.
    fs::create_directory_symlink(elsewhere.parent_path(), base / ".verify-link");

    const TovrelStore store(base);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(readFile(elsewhere), "not the store's") << "a link is not followed";
}

TEST(StoreRecovery, ABackupThatFailsOnSecondLookLeavesTheDamageInPlace) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    fs::create_directories(base);
    writeFile(base / "quellio.sqlite", kGarbage);
    // The damaged file is handed over directly, without a scan, as if a sound backup had changed
    // after it was chosen. The restore must verify it again before it moves the live database.
    const fs::path changed = writeBackup(base, "changed.sqlite", kGarbage, 10);

    EXPECT_EQ(failureOf([&] { TovrelStoreRecovery::quarantineAndRestoreBackup({.url = changed}, base, kNow); }),
              "Database integrity check failed: Selected backup failed integrity verification");
    EXPECT_EQ(readFile(base / "quellio.sqlite"), kGarbage);
    EXPECT_THAT(hiddenNamesIn(base), ElementsAre());
}

TEST(StoreRecovery, StartingFreshKeepsTheImagesAndEveryRecoveryGetsItsOwnFolder) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    {
        TovrelStore store(base);
        store.saveImageData("png bytes", "picture.png");
    }
    writeFile(base / "quellio.sqlite", kGarbage);

    const fs::path first = TovrelStoreRecovery::quarantineDatabaseFiles(base, kNow);
    // With the same kNow the dates in both folder names are equal, so only the random suffix keeps
    // the second recovery out of the first one's folder.
    const fs::path second = TovrelStoreRecovery::quarantineDatabaseFiles(base, kNow);
    EXPECT_NE(first, second);
    EXPECT_EQ(readFile(first / "quellio.sqlite"), kGarbage);
    EXPECT_FALSE(fs::exists(second / "quellio.sqlite")) << "there was no database left to move";
    EXPECT_TRUE(fs::exists(second / "Images" / "picture.png"));

    // Opened without asking for pruning: an empty history names no image, so pruning would take
    // the picture that this test wants kept.
    TovrelStore fresh(base);
    EXPECT_THAT(fresh.fetchAllItems(), ElementsAre());
    EXPECT_EQ(readFile(base / "Images" / "picture.png"), "png bytes");
}

}  // namespace
}  // namespace quellio
