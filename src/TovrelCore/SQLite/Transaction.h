#pragma once

namespace quellio {

class Database;

/// An immediate transaction, which is rolled back unless it was committed.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& database_;
    bool committed_ = false;
};

/// Turns the connection's checks of foreign keys off while it lives, for a bulk change whose references were checked
/// beforehand: SQLite copies whole records and empties whole tables only when it need not look into them. Made
/// outside a transaction, where the setting takes effect.
class ForeignKeyChecksOff {
public:
    explicit ForeignKeyChecksOff(Database& database);
    ~ForeignKeyChecksOff();
    ForeignKeyChecksOff(const ForeignKeyChecksOff&) = delete;
    ForeignKeyChecksOff& operator=(const ForeignKeyChecksOff&) = delete;

private:
    Database& database_;
};

}  // namespace quellio
