/*
 * Wraps one SQLite connection: opening it, setting it up, running SQL and copying its content into
 * another. Everything goes through the handle that the constructor stores and the deleter closes.
 * Failed statements become exceptions, while a failed backup is returned as a value for the caller
 * to inspect.
 */
#include "TovrelCore/SQLite/Database.h"

#include <sqlite3.h>

#include "TovrelCore/SQLite/SQLiteError.h"

namespace quellio {
namespace {

int openFlags(Database::Access access) {
    switch (access) {
        case Database::Access::readOnly: return SQLITE_OPEN_READONLY;
        case Database::Access::readOnlyURI: return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
        case Database::Access::readWrite: return SQLITE_OPEN_READWRITE;
        case Database::Access::readWriteCreate: break;
    }
    // Reached by readWriteCreate, the one mode that may make a missing file.
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

}  // namespace

void Database::Closer::operator()(sqlite3* connection) const {
    // Unlike sqlite3_close, this accepts a connection with unfinalised statements and frees it
    // once the last is gone, so a Statement may be destroyed after its Database.
    sqlite3_close_v2(connection);
}

Database::Database(const std::string& name, Access access, const std::string& failurePrefix) {
    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &connection, openFlags(access) | SQLITE_OPEN_FULLMUTEX, nullptr);
    connection_.reset(connection);  // a failed opening hands out a connection too
    if (result != SQLITE_OK) {
        // The message is copied before unwinding closes the connection that owns it.
        throw TovrelStoreError::openFailed(failurePrefix + (connection ? sqlite3_errmsg(connection) : "unknown error"));
    }
}

void Database::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(connection_.get(), static_cast<int>(timeout.count()));
}

void Database::setCheckpointsOnClose(bool checkpoints) {
    // The option is a negative one, hence the swapped 0 and 1.
    sqlite3_db_config(connection_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoints ? 0 : 1, nullptr);
}

void Database::execute(const std::string& sql) {
    if (sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw SQLiteError(connection_.get());
    }
}

std::vector<std::string> Database::queryTextColumn(const std::string& sql, int column) {
    std::vector<std::string> values;
    for (Statement rows = prepare(sql); rows.step();) {
        if (auto value = rows.text(column)) values.push_back(std::move(*value));
    }
    return values;
}

std::optional<OnlineBackupFailure> Database::backUpInto(Database& destination) {
    constexpr int kAllPages = -1;
    sqlite3* target = destination.connection_.get();
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", connection_.get(), "main");
    if (!backup) return OnlineBackupFailure{.message = sqlite3_errmsg(target)};

    const int stepResult = sqlite3_backup_step(backup, kAllPages);
    // Finishing is needed after a failed step too, since it frees the backup. Errors land on the
    // destination, hence the message from target.
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult == SQLITE_DONE && finishResult == SQLITE_OK) return std::nullopt;
    return OnlineBackupFailure{
        .started = true, .stepResult = stepResult, .finishResult = finishResult, .message = sqlite3_errmsg(target)};
}

}  // namespace quellio
