#pragma once

#include <cstdint>
#include <filesystem>

namespace quellio {

class Database;

/// The tables of the store, and the versions of their layout.
namespace StoreSchema {

std::int32_t version(Database& database);
/// Throws `unsupportedSchemaVersion` for a database that a newer release wrote.
void rejectNewerVersion(Database& database);
/// Throws `corruptedDatabase` with SQLite's findings.
void runLaunchQuickCheck(Database& database);
/// Leaves the database at the current version. One that holds unversioned data is first copied to the Backups folder.
void migrateSchemaIfNeeded(Database& database, const std::filesystem::path& baseDirectory);
/// Creates the tables and their indexes where they are missing, as in a new store.
void createTables(Database& database);
/// Whether both tables exist with every column that we read; further columns do no harm.
bool hasRequiredColumns(Database& database);

}  // namespace StoreSchema

}  // namespace quellio
