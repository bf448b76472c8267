#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quellio {

/// Marks bytes to be bound as a blob, where a string would be bound as text.
struct Blob {
    std::string_view bytes;
};

/// One prepared statement, finalised when it goes. Empty text and empty blobs are never confused with NULL.
class Statement {
public:
    Statement(sqlite3* connection, const std::string& sql);

    /// Rewinds the statement and gives its parameters these values, in order. An absent optional is NULL.
    template <typename... Values>
    Statement& bind(const Values&... values) {
        reset();
        [[maybe_unused]] int parameter = 0;
        (bindValue(++parameter, values), ...);
        return *this;
    }

    /// Moves to the next row; false when there is none.
    bool step();
    /// Steps to the end, for a statement whose rows do not matter.
    void run();

    // The columns of the current row, counted from 0; none for NULL.

    /// With invalid UTF-8 repaired.
    std::optional<std::string> text(int column) const;
    std::optional<Bytes> blob(int column) const;
    std::optional<std::int64_t> integer(int column) const;
    std::optional<double> real(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };

    void reset();
    void bindValue(int parameter, std::string_view value);
    void bindValue(int parameter, Blob value);
    /// Refuses what does not fit 32 bits.
    void bindValue(int parameter, std::int64_t value);
    void bindValue(int parameter, Date value);
    void bindValue(int parameter, Uuid value);
    void bindNull(int parameter);
    template <typename Value>
    void bindValue(int parameter, const std::optional<Value>& value) {
        value ? bindValue(parameter, *value) : bindNull(parameter);
    }

    bool isNull(int column) const;
    void check(int result) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace quellio
