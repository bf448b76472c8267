#include "TovrelCore/SQLite/Transaction.h"

#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/SQLiteError.h"

namespace quellio {

Transaction::Transaction(Database& database) : database_(database) {
    database_.execute("BEGIN IMMEDIATE TRANSACTION;");
}

Transaction::~Transaction() {
    if (committed_) return;
    try {
        database_.execute("ROLLBACK;");
    } catch (const SQLiteError&) {
        // SQLite rolls back by itself after some errors, and the error under way is the one to report.
    }
}

void Transaction::commit() {
    database_.execute("COMMIT;");
    committed_ = true;
}

ForeignKeyChecksOff::ForeignKeyChecksOff(Database& database) : database_(database) {
    database_.execute("PRAGMA foreign_keys=OFF;");
}

ForeignKeyChecksOff::~ForeignKeyChecksOff() {
    try {
        database_.execute("PRAGMA foreign_keys=ON;");
    } catch (const SQLiteError&) {
        // Not seen in practice; the next opening turns them on again.
    }
}

}  // namespace quellio
