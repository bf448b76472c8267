/*
 * Creates the store's tables, checks them, and brings a database to the current version. The
 * version is SQLite's `user_version`, which is 0 both in a new database and in one written without
 * a version, so the number of core tables tells these apart. Everything that creates tables runs
 * the same script, which is harmless to repeat.
 */
#include "TovrelCore/Store/StoreSchema.h"

#include <algorithm>
#include <span>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/Transaction.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/MigrationBackups.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio::StoreSchema {
namespace {

// Must equal the number of table names in the query of `existingCoreTableCount`.
constexpr std::size_t kCoreTableCount = 2;

// IF NOT EXISTS leaves a table alone even when its columns differ, so a column added here does not
// reach existing databases. Deleting a pinboard deletes its clips only on connections that have
// foreign keys switched on.
constexpr const char* kCreateSchema = R"(
CREATE TABLE IF NOT EXISTS pinboards (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color TEXT NOT NULL,
    sort_order INTEGER NOT NULL,
    created_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS clip_items (
    id TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL,
    plain_text TEXT NOT NULL,
    rtf_data BLOB,
    html_string TEXT,
    url_string TEXT,
    file_paths_json TEXT NOT NULL,
    image_filename TEXT,
    image_width INTEGER,
    image_height INTEGER,
    ocr_text TEXT,
    hex_color TEXT,
    custom_title TEXT,
    source_app_name TEXT NOT NULL,
    source_app_bundle_id TEXT,
    device_name TEXT NOT NULL,
    created_at REAL NOT NULL,
    pinboard_id TEXT REFERENCES pinboards(id) ON DELETE CASCADE,
    pinboard_order INTEGER,
    content_hash TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_clip_items_created_at ON clip_items(created_at DESC);
CREATE INDEX IF NOT EXISTS idx_clip_items_pinboard ON clip_items(pinboard_id, pinboard_order);
CREATE INDEX IF NOT EXISTS idx_clip_items_hash ON clip_items(content_hash);
)";

std::size_t existingCoreTableCount(Database& database) {
    const std::string sql =
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('pinboards', 'clip_items');";
    return database.queryTextColumn(sql).size();
}

// The table name becomes part of the SQL text, so it must be a fixed name from the code. A missing
// table yields no column names and so fails the test.
bool hasColumns(Database& database, const std::string& table, std::span<const std::string_view> required) {
    constexpr int kNameColumn = 1;
    const std::vector<std::string> names = database.queryTextColumn("PRAGMA table_info(" + table + ");", kNameColumn);
    return std::ranges::all_of(required, [&](std::string_view name) { return std::ranges::count(names, name) > 0; });
}

void migrateUnversioned(Database& database, const std::filesystem::path& baseDirectory) {
    const std::size_t tableCount = existingCoreTableCount(database);
    // Two tables mean existing data, which is backed up before the first write. None means a new
    // database, and a single one means that part of the schema is gone.
    if (tableCount == kCoreTableCount) {
        createAutoMigrationBackup(database, baseDirectory, Date::now());
    } else if (tableCount != 0) {
        throw TovrelStoreError::corruptedDatabase("Incomplete schema at user_version 0");
    }
    // `user_version` is part of the transaction, so the new number is never stored without the
    // tables it stands for.
    Transaction transaction(database);
    database.execute(kCreateSchema);
    database.execute("PRAGMA user_version = " + std::to_string(TovrelStore::kCurrentSchemaVersion) + ";");
    transaction.commit();
}

}  // namespace

std::int32_t version(Database& database) {
    return static_cast<std::int32_t>(database.queryInteger("PRAGMA user_version;").value_or(0));
}

void rejectNewerVersion(Database& database) {
    if (const std::int32_t found = version(database); found > TovrelStore::kCurrentSchemaVersion) {
        throw TovrelStoreError::unsupportedSchemaVersion(found, TovrelStore::kCurrentSchemaVersion);
    }
}

void runLaunchQuickCheck(Database& database) {
    const std::vector<std::string> lines = database.queryTextColumn("PRAGMA quick_check;");
    if (lines.empty()) throw TovrelStoreError::corruptedDatabase("quick_check returned no rows");
    // SQLite answers a sound database with the single row "ok"; otherwise each row describes a
    // problem.
    if (lines.size() == 1 && lines.front() == "ok") return;
    throw TovrelStoreError::corruptedDatabase(text::joined(lines, "; "));
}

void migrateSchemaIfNeeded(Database& database, const std::filesystem::path& baseDirectory) {
    rejectNewerVersion(database);
    const std::int32_t found = version(database);
    if (found == 0) return migrateUnversioned(database, baseDirectory);
    // This comes before the script runs, which would otherwise put an empty table in place of a
    // lost one and hide the loss.
    if (existingCoreTableCount(database) != kCoreTableCount) {
        throw TovrelStoreError::corruptedDatabase("Missing required tables at user_version " + std::to_string(found));
    }
    database.execute(kCreateSchema);  // brings back an index that was lost
}

void createTables(Database& database) {
    database.execute(kCreateSchema);
}

bool hasRequiredColumns(Database& database) {
    return existingCoreTableCount(database) == kCoreTableCount &&
           hasColumns(database, "pinboards", PinboardRows::kColumns) &&
           hasColumns(database, "clip_items", ClipRows::kColumns);
}

}  // namespace quellio::StoreSchema
