#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/SQLite/Statement.h"

namespace quellio {

/// How SQLite's online backup went wrong.
struct OnlineBackupFailure {
    bool started = false;
    int stepResult = 0;
    int finishResult = 0;
    std::string message{};
};

/// One SQLite connection, closed when it goes. A statement that fails throws `SQLiteError`.
class Database {
public:
    enum class Access {
        readOnly,
        /// The name is a "file:" URI, and must not lead through a link.
        readOnlyURI,
        readWrite,
        readWriteCreate,
    };

    /// Throws `openFailed` with SQLite's message after `failurePrefix`.
    Database(const std::string& name, Access access, const std::string& failurePrefix = "");

    void setBusyTimeout(std::chrono::milliseconds timeout);
    /// Unless told otherwise, SQLite writes the log into the database file when the connection closes.
    void setCheckpointsOnClose(bool checkpoints);

    /// Runs one or more statements that have no parameters.
    void execute(const std::string& sql);

    template <typename... Values>
    Statement prepare(const std::string& sql, const Values&... values) {
        Statement statement(connection_.get(), sql);
        statement.bind(values...);
        return statement;
    }

    template <typename... Values>
    void run(const std::string& sql, const Values&... values) {
        prepare(sql, values...).run();
    }

    /// The first column of the first row; none without a row and for NULL.
    template <typename... Values>
    std::optional<std::int64_t> queryInteger(const std::string& sql, const Values&... values) {
        Statement statement = prepare(sql, values...);
        return statement.step() ? statement.integer(0) : std::nullopt;
    }

    /// One column of every row, without the NULLs.
    std::vector<std::string> queryTextColumn(const std::string& sql, int column = 0);

    /// Replaces the destination's content with ours. Unlike a copy of the file, it includes rows still in the log.
    [[nodiscard]] std::optional<OnlineBackupFailure> backUpInto(Database& destination);

private:
    struct Closer {
        void operator()(sqlite3* connection) const;
    };

    std::unique_ptr<sqlite3, Closer> connection_;
};

}  // namespace quellio
