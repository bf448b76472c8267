/*
 * Prepares one SQL statement, binds values to it, steps through its rows and reads their columns.
 * Binding rewinds first, so one statement can run again with new values. Preparing and binding
 * report failure through check, stepping through its own test, and both throw the connection's
 * latest error. The connection is only borrowed.
 */
#include "TovrelCore/SQLite/Statement.h"

#include <sqlite3.h>

#include <utility>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/SQLiteError.h"

namespace quellio {
namespace {

int boundLength(std::string_view value, const std::string& noun) {
    // SQLite's bind calls take the length as an int, so a size above 2147483647 is refused rather
    // than cut.
    if (!std::in_range<int>(value.size()))
        throw TovrelStoreError::encodingFailed(noun + " length exceeds Int32 bounds");
    return static_cast<int>(value.size());
}

// SQLite takes a null pointer, which an empty view may have, for NULL.
const char* boundData(std::string_view value) {
    return value.empty() ? "" : value.data();
}

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement::Statement(sqlite3* connection, const std::string& sql) : connection_(connection) {
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is compiled, as no pointer to the rest is asked for.
    check(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr));
    statement_.reset(statement);
}

bool Statement::step() {
    const int result = sqlite3_step(statement_.get());
    if (result != SQLITE_ROW && result != SQLITE_DONE) throw SQLiteError(connection_);
    return result == SQLITE_ROW;
}

void Statement::run() {
    while (step()) {
    }
}

std::optional<std::string> Statement::text(int column) const {
    std::optional<Bytes> bytes = blob(column);
    // Reading by length keeps any NUL inside the text.
    if (!bytes) return std::nullopt;
    return text::repairedUtf8(std::move(*bytes));
}

std::optional<Bytes> Statement::blob(int column) const {
    // Comes first because sqlite3_column_blob also returns a null pointer for an empty blob, and
    // because the column's type is undefined after a conversion.
    if (isNull(column)) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column));
    return size == 0 ? Bytes() : Bytes(bytes, size);
}

std::optional<std::int64_t> Statement::integer(int column) const {
    if (isNull(column)) return std::nullopt;
    return sqlite3_column_int64(statement_.get(), column);
}

std::optional<double> Statement::real(int column) const {
    if (isNull(column)) return std::nullopt;
    return sqlite3_column_double(statement_.get(), column);
}

void Statement::reset() {
    // The result would repeat the failure of the last step, which step has already thrown. Bound
    // values survive a reset.
    sqlite3_reset(statement_.get());
}

void Statement::bindValue(int parameter, std::string_view value) {
    const int length = boundLength(value, "Text");
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may end right
    // after it.
    check(sqlite3_bind_text(statement_.get(), parameter, boundData(value), length, SQLITE_TRANSIENT));
}

void Statement::bindValue(int parameter, Blob value) {
    const int length = boundLength(value.bytes, "Blob");
    check(sqlite3_bind_blob(statement_.get(), parameter, boundData(value.bytes), length, SQLITE_TRANSIENT));
}

void Statement::bindValue(int parameter, std::int64_t value) {
    // 2147483647 passes and 2147483648 throws, though integer reads 64 bits.
    if (!std::in_range<std::int32_t>(value)) {
        throw TovrelStoreError::encodingFailed("Integer value " + std::to_string(value) + " out of Int32 bounds");
    }
    check(sqlite3_bind_int64(statement_.get(), parameter, value));
}

void Statement::bindValue(int parameter, Date value) {
    check(sqlite3_bind_double(statement_.get(), parameter, value.secondsSince1970));
}

void Statement::bindValue(int parameter, Uuid value) {
    bindValue(parameter, value.string());
}

void Statement::bindNull(int parameter) {
    check(sqlite3_bind_null(statement_.get(), parameter));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

void Statement::check(int result) const {
    if (result != SQLITE_OK) throw SQLiteError(connection_);
}

}  // namespace quellio
