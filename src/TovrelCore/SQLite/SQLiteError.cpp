/*
 * Captures the connection's error message and code at construction, before another call on the
 * connection can replace them.
 */
#include "TovrelCore/SQLite/SQLiteError.h"

#include <sqlite3.h>

namespace quellio {

SQLiteError::SQLiteError(sqlite3* connection)
    : TovrelStoreError(statementFailed(sqlite3_errmsg(connection))), resultCode_(sqlite3_errcode(connection)) {}

bool SQLiteError::reportsDamage() const {
    return resultCode_ == SQLITE_CORRUPT || resultCode_ == SQLITE_NOTADB;
}

}  // namespace quellio
