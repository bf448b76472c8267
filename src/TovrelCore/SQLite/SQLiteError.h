#pragma once

#include <string>

#include "TovrelCore/Store/TovrelStoreError.h"

struct sqlite3;

namespace quellio {

/// `statementFailed`, with the message and the result code of the connection's last call.
class SQLiteError : public TovrelStoreError {
public:
    explicit SQLiteError(sqlite3* connection);

    /// Whether the file is damaged or no database at all.
    bool reportsDamage() const;
    /// SQLite's primary result code, such as SQLITE_FULL.
    int resultCode() const { return resultCode_ & 0xff; }

private:
    int resultCode_;
};

}  // namespace quellio
