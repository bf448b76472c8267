#pragma once

#include <filesystem>

#include "TovrelCore/Base/Date.h"

namespace quellio {

class Database;

/// Copies the open database into the store's Backups folder, where recovery finds it, and keeps the three newest of
/// these copies.
void createAutoMigrationBackup(Database& database, const std::filesystem::path& baseDirectory, Date now);

}  // namespace quellio
