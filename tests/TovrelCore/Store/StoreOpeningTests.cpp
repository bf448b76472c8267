/*
 * Opens real stores in temporary folders and checks what opening, refusing and closing leave on
 * disk. A test first plants the files it needs, then opens a TovrelStore directly or through
 * openingError, and compares the error kind, the exact message, file modes or file bytes. The
 * store's lock file ties the steps together: a store that is still alive keeps later openings out,
 * so scopes and close calls decide when the next step may run. The refusal tests also look at what
 * must not have happened, such as a file written through a link, a log folded into its database,
 * or a safety copy taken of a database that was refused.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StoreTestSupport.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;
using testing::ElementsAre;

/// The error that opening the folder throws, or none.
std::optional<TovrelStoreError> openingError(const fs::path& base) {
    // The probing store is a local, so it is destroyed before the caller sees the result and a
    // successful opening does not keep the folder locked. Exceptions of other types pass through
    // and fail the test.
    try {
        TovrelStore store(base);
        return std::nullopt;
    } catch (const TovrelStoreError& error) {
        return error;
    }
}

// With the error code overload a folder that cannot be opened gives an end iterator, so a missing
// folder reads as an empty list. Iteration order is unspecified, hence the sort: callers index
// into the result. Hidden names are included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

// Returns -1 when the query yields no value, which keeps that case apart from 0, a real version
// that the tests expect.
std::int64_t userVersion(const fs::path& database) {
    Database connection(database, Database::Access::readOnly);
    return connection.queryInteger("PRAGMA user_version;").value_or(-1);
}

// Leaves user_version unset, so SQLite reports 0. Both tables are present, which sets it apart
// from the lone pinboards table at version 0 that is refused as incomplete. The INSERT names no
// columns, so its 20 values must stay in the order of the 20 columns above it.
constexpr const char* kUnversionedSchema =
    "CREATE TABLE pinboards (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, color TEXT NOT NULL, "
    "sort_order INTEGER NOT NULL, created_at REAL NOT NULL);"
    "CREATE TABLE clip_items (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, plain_text TEXT NOT NULL, "
    "rtf_data BLOB, html_string TEXT, url_string TEXT, file_paths_json TEXT NOT NULL, image_filename TEXT, "
    "image_width INTEGER, image_height INTEGER, ocr_text TEXT, hex_color TEXT, custom_title TEXT, "
    "source_app_name TEXT NOT NULL, source_app_bundle_id TEXT, device_name TEXT NOT NULL, created_at REAL NOT NULL, "
    "pinboard_id TEXT, pinboard_order INTEGER, content_hash TEXT NOT NULL);"
    "INSERT INTO clip_items VALUES ('0E4A1C52-6C2B-4B61-9E57-3C0A3B6C1D11', 'text', 'kept', NULL, NULL, NULL, '[]', "
    "NULL, NULL, NULL, NULL, NULL, NULL, 'Editor', NULL, 'desk', 1.5, NULL, NULL, 'h');";

TEST(StoreOpening, MakesTheFolderAndEveryFileInItPrivate) {
    const TemporaryFolder folder;
    const fs::path base = folder / "store";
    fs::create_directories(base / "Images");
    // The folders start out wider than the store wants, so the 0700 found later must come from the
    // opening and not from how they were made.
    fs::permissions(base, fs::perms(0755));
    fs::permissions(base / "Images", fs::perms(0755));
    // An empty file counts as a new database to SQLite. It exists before the opening, so this also
    // covers tightening a file that the store did not create itself.
    writeFile(base / "quellio.sqlite", "");
    writeFile(base / "Images" / "old.png", "png");
    writeFile(base / "Images" / ".hidden.png", "png");
    writeFile(base / "Images" / "notes.txt", "text");

    TovrelStore store(base);
    // The write makes sure that the log and its shared memory file exist. The store must stay open
    // while their modes are read, because closing it may remove or empty them.
    store.saveCapturedItem(textClip("written"));

    EXPECT_EQ(modeOf(base), 0700u);
    for (const char* name : {"quellio.sqlite", "quellio.sqlite-wal", "quellio.sqlite-shm", "quellio.lock"}) {
        EXPECT_EQ(modeOf(base / name), 0600u) << name;
    }
    EXPECT_EQ(modeOf(base / "Images"), 0700u);
    EXPECT_EQ(modeOf(base / "Thumbnails"), 0700u);
    EXPECT_EQ(modeOf(base / "Images" / "old.png"), 0600u);
    // Inside Images the tightening goes by name: the hidden file and the .txt file are expected to
    // keep the mode they were written with, while old.png is narrowed to 0600.
    EXPECT_EQ(modeOf(base / "Images" / ".hidden.png"), 0644u);
    EXPECT_EQ(modeOf(base / "Images" / "notes.txt"), 0644u);
    EXPECT_EQ(store.schemaVersion(), 1);
    EXPECT_FALSE(fs::exists(base / "Backups")) << "a new database needs no safety copy";
}

TEST(StoreOpening, KeepsEveryOtherStoreOutUntilItIsClosed) {
    const TemporaryFolder folder;
    TovrelStore first(folder.path());

    const std::optional<TovrelStoreError> second = openingError(folder.path());
    // ASSERT leaves the test here, so the optional is not dereferenced when the second opening
    // wrongly succeeds.
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind(), TovrelStoreError::Kind::storeLocked);
    EXPECT_STREQ(second->what(), "Storage directory is already locked by another Quellio instance");
    // The refused opening must not have released or disturbed the lock and the connection of the
    // first store.
    EXPECT_NO_THROW(first.saveCapturedItem(textClip("still working")));

    // The second call checks that closing twice is harmless.
    first.close();
    first.close();
    // Passes when the log is gone and also when it is there with zero bytes. The existence test
    // has to come first, since file_size throws for a missing file.
    EXPECT_FALSE(fs::exists(folder / "quellio.sqlite-wal") && fs::file_size(folder / "quellio.sqlite-wal") > 0)
        << "closing truncates the log";
    // A flock belongs to the open file description, so this separate descriptor would conflict
    // with one the store still held, even within one process. LOCK_NB turns that conflict into an
    // error instead of a hang. The lock is given back below, or the next store could not open.
    const FileDescriptor lock(::open((folder / "quellio.lock").c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0) << "the lock is free at once";
    ::flock(lock.get(), LOCK_UN);
    // The temporary store lives until the end of the full expression, so it is still open while
    // the clips are fetched.
    EXPECT_THAT(textsOf(TovrelStore(folder.path()).fetchAllItems()), ElementsAre("still working"));
}

TEST(StoreOpening, AClosedStoreRefusesEveryCall) {
    const TemporaryFolder folder;
    TovrelStore store(folder.path());
    store.close();

    // The three refusals come with different texts, so a change to how any of these calls notices
    // the closed state shows up here.
    EXPECT_EQ(failureOf([&] { store.fetchAllItems(); }), "SQLite statement failed: SQLite error");
    EXPECT_EQ(failureOf([&] { store.saveImageData("png", "a.png"); }), "SQLite statement failed: Store is closed");
    EXPECT_EQ(failureOf([&] { store.fetchRichPayload(Uuid::random()); }),
              "Failed to open database: Database is closed");
    // These two calls do not throw on a closed store: the checkpoint returns quietly and canUndo
    // answers false.
    EXPECT_NO_THROW(store.checkpointWAL(WALCheckpointMode::passive));
    EXPECT_FALSE(store.canUndo());
}

// Each opening fails before SQLite touches a file, and leaves the folder free for the next.
TEST(StoreOpening, RefusesLinksAndAFolderInPlaceOfTheLock) {
    // plant receives the store folder and a second folder that must stay empty. offending is the
    // path, relative to the temporary folder, that the message has to name. The value "link" also
    // selects the base path in the loop below.
    struct Case {
        const char* what;
        std::function<void(const fs::path& base, const fs::path& elsewhere)> plant;
        std::string offending;
    };
    const Case cases[] = {
        {"a base folder reached through a link",
         [](const fs::path&, const fs::path& elsewhere) {
             // The link lands beside the two folders. Opening link/store would therefore create
             // elsewhere/store if the link were followed.
             fs::create_directory_symlink(elsewhere, elsewhere.parent_path() / "link");
         },
         "link"},
        {"a lock file that is a link",
         [](const fs::path& base, const fs::path& elsewhere) {
             // The target does not exist. Opening this path for creation without refusing links
             // would make the file in elsewhere, where the check for an empty folder finds it. The
             // log and database links below work the same way.
             fs::create_symlink(elsewhere / "lock", base / "quellio.lock");
         },
         "store/quellio.lock"},
        {"a lock file that is a folder",
         [](const fs::path& base, const fs::path&) { fs::create_directory(base / "quellio.lock"); },
         "store/quellio.lock"},
        {"a log that is a link",
         [](const fs::path& base, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere / "wal", base / "quellio.sqlite-wal");
         },
         "store/quellio.sqlite-wal"},
        {"a database that is a link",
         [](const fs::path& base, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere / "db", base / "quellio.sqlite");
         },
         "store/quellio.sqlite"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TemporaryFolder folder;
        fs::create_directories(folder / "store");
        fs::create_directories(folder / "elsewhere");
        test.plant(folder / "store", folder / "elsewhere");
        const fs::path base = test.offending == "link" ? folder / "link" / "store" : folder / "store";

        const std::optional<TovrelStoreError> error = openingError(base);
        ASSERT_TRUE(error);
        // The folder in place of the lock is reported with the same kind and text as a real link.
        EXPECT_EQ(error->kind(), TovrelStoreError::Kind::symlinkNotAllowed);
        EXPECT_EQ(error->what(), "Symbolic link not allowed in storage path: " + (folder / test.offending).native());
        EXPECT_THAT(namesIn(folder / "elsewhere"), ElementsAre()) << "nothing was written through the link";
        EXPECT_FALSE(fs::exists(folder / "store" / "quellio.sqlite"));

        std::error_code ignored;
        // Clears away what was planted so that the folder can be opened again. remove takes the
        // link itself and not its target, also takes an empty folder, and the error code absorbs
        // failures.
        for (const char* name : {"quellio.lock", "quellio.sqlite-wal", "quellio.sqlite"}) {
            fs::remove(folder / "store" / name, ignored);
        }
        // The base folder link is left in place, so a second opening of that path would be refused
        // again and would say nothing about the lock.
        if (test.offending != "link") {
            EXPECT_FALSE(openingError(base)) << "the failed opening released the lock";
        }
    }
    // The last parts of this path need not exist: missing ancestors are not taken for links.
    EXPECT_NO_THROW(rejectNonSystemSymlinkAncestors("/tmp/not-there-yet/quellio"));
}

// Closing the last connection would write the log into the database and delete it, so a refusal must not.
TEST(StoreOpening, RefusesANewerSchemaAndLeavesItsFilesAsTheyWere) {
    // Without a log the version stands in the database file. With one, version 7 is still in the
    // log, so the refusal has to read through the log and yet leave both files byte for byte the
    // same.
    for (const bool withLog : {false, true}) {
        const TemporaryFolder folder;
        const fs::path database = folder / "quellio.sqlite";
        const fs::path log = folder / "quellio.sqlite-wal";
        {
            Database writer(database, Database::Access::readWriteCreate);
            if (withLog) writer.execute("PRAGMA journal_mode=WAL;");
            writer.execute("CREATE TABLE future (x); INSERT INTO future VALUES (1); PRAGMA user_version = 7;");
            // Has to be set before the writer goes out of scope. Otherwise its close would fold
            // the log into the database and the ASSERT below would stop the run with a log.
            writer.setCheckpointsOnClose(false);
        }
        ASSERT_EQ(fs::exists(log), withLog);
        const Bytes before = readFile(database);
        const Bytes logBefore = readFile(log);

        // The second attempt must fail for the same reason. A lock left behind by the first would
        // show as storeLocked instead.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::optional<TovrelStoreError> error = openingError(folder.path());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), TovrelStoreError::Kind::unsupportedSchemaVersion);
            EXPECT_STREQ(error->what(), "Database schema version 7 is newer than supported version 1");
        }
        EXPECT_EQ(readFile(database), before);
        EXPECT_EQ(fs::exists(log), withLog);
        EXPECT_EQ(readFile(log), logBefore);
    }
}

TEST(StoreOpening, ReportsADamagedOrIncompleteDatabase) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* text;
    };
    // The last two cases hold the same single table and differ in version. At 1 the schema claims
    // to be complete and lacks tables; at 0 it is neither empty nor a whole unversioned history.
    const Case cases[] = {
        {"text", [](const fs::path& db) { writeFile(db, std::string(4096, 'x')); },
         "Database integrity check failed: file is not a database"},
        {"one table at version 1",
         [](const fs::path& db) { runSQL(db, "CREATE TABLE pinboards (id TEXT); PRAGMA user_version = 1;"); },
         "Database integrity check failed: Missing required tables at user_version 1"},
        {"one table at version 0", [](const fs::path& db) { runSQL(db, "CREATE TABLE pinboards (id TEXT);"); },
         "Database integrity check failed: Incomplete schema at user_version 0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TemporaryFolder folder;
        test.make(folder / "quellio.sqlite");
        const Bytes before = readFile(folder / "quellio.sqlite");

        const std::optional<TovrelStoreError> error = openingError(folder.path());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TovrelStoreError::Kind::corruptedDatabase);
        EXPECT_EQ(error->what(), std::string(test.text));
        // The string_view makes this a comparison of contents; two plain pointers would be
        // compared by address.
        if (std::string_view(test.what) == "text") {
            EXPECT_EQ(readFile(folder / "quellio.sqlite"), before);
        }
        // The refusal comes before any safety copy, so a damaged database does not take up a place
        // among the backups.
        EXPECT_FALSE(fs::exists(folder / "Backups"));
    }
}

TEST(StoreOpening, CopiesAnUnversionedHistoryBeforeMigratingItAndKeepsThreeCopies) {
    const TemporaryFolder folder;
    const fs::path database = folder / "quellio.sqlite";
    runSQL(database, kUnversionedSchema);
    const fs::path backups = folder / "Backups";
    fs::create_directories(backups);
    // Two entries that pruning must leave alone. The link carries a name in the pattern of the
    // automatic copies with a date in the year 2000, so pruning by name alone would pick it as the
    // oldest.
    writeFile(backups / "notes.txt", "mine");
    fs::create_symlink(database, backups / "quellio-auto-migration-20000101-000000-aaaaaaaa.sqlite");

    {
        TovrelStore store(folder.path());
        EXPECT_EQ(store.schemaVersion(), 1);
        EXPECT_THAT(textsOf(store.fetchAllItems()), ElementsAre("kept"));
    }
    std::vector<std::string> copies = namesIn(backups);
    // In sorted order notes.txt comes first, then the link dated 20000101, then the copy just
    // made, whose date is later. That is why index 2 is the copy.
    ASSERT_EQ(copies.size(), 3u);
    const fs::path copy = backups / copies[2];  // after the other file and the link
    EXPECT_THAT(copies[2], testing::MatchesRegex("quellio-auto-migration-[0-9]{8}-[0-9]{6}-[0-9a-f]{8}\\.sqlite"));
    EXPECT_EQ(modeOf(copy), 0600u);
    fs::copy_file(copy, folder / "copy.sqlite");  // a reader of the copy itself would leave its log beside it
    EXPECT_EQ(userVersion(folder / "copy.sqlite"), 0) << "the copy holds the history as it was";
    EXPECT_EQ(modeOf(backups), 0700u);

    // File times are coarse: copies made in one tick would be told apart by their random names alone.
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Setting the version back to 0 makes the next opening migrate, and so copy, once more. One
    // earlier copy and three new ones make four, of which three stay; with the link and notes.txt
    // that gives five names. The store closes at the end of each round, which frees the lock for
    // the next.
    for (int again = 0; again < 3; ++again) {
        runSQL(database, "PRAGMA user_version = 0;");
        TovrelStore store(folder.path());
    }
    copies = namesIn(backups);
    EXPECT_EQ(copies.size(), 5u) << "three copies, the link and the other file";
    EXPECT_TRUE(std::ranges::count(copies, "notes.txt"));
    // is_symlink looks at the link itself, so this holds only if the entry was neither removed nor
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(backups / "quellio-auto-migration-20000101-000000-aaaaaaaa.sqlite"));
    EXPECT_FALSE(fs::exists(copy)) << "the oldest copy went";
}

}  // namespace
}  // namespace quellio
