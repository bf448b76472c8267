/*
 * Translates between `Pinboard` values and their table rows. Every read goes through `all` and
 * `decode`, even the search for one pinboard and the choice of the next sort order, so a single
 * damaged row makes those fail as well. Sort orders are held to the 32-bit range both when read
 * and when written.
 */
#include "TovrelCore/Store/PinboardRows.h"

#include <algorithm>
#include <utility>

#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio::PinboardRows {
namespace {

// The values are column positions counted from 0 and must follow the order of the SELECT in `all`.
enum Column { kID, kName, kColor, kSortOrder, kCreatedAt };

Pinboard decode(const Statement& row) {
    const std::optional<Uuid> id = Uuid::parse(row.text(kID).value_or(""));
    std::optional<std::string> name = row.text(kName);
    const std::optional<PinboardColor> color = pinboardColorFromRawValue(row.text(kColor).value_or(""));
    if (!id || !name || !color) throw TovrelStoreError::statementFailed("Corrupted or unsupported row in pinboards");

    // A null sort order or creation date reads as 0, whereas the id, name and color are required.
    // The range check lets 2147483647 pass and refuses 2147483648.
    const std::int64_t sortOrder = row.integer(kSortOrder).value_or(0);
    if (!std::in_range<std::int32_t>(sortOrder)) {
        throw TovrelStoreError::statementFailed("Corrupted sort_order in pinboards");
    }
    return {.id = *id,
            .name = std::move(*name),
            .color = *color,
            .sortOrder = sortOrder,
            .createdAt = Date{row.real(kCreatedAt).value_or(0)}};
}

}  // namespace

std::vector<Pinboard> all(Database& database) {
    Statement rows = database.prepare(
        "SELECT id, name, color, sort_order, created_at FROM pinboards ORDER BY sort_order ASC, created_at ASC;");
    std::vector<Pinboard> pinboards;
    while (rows.step()) pinboards.push_back(decode(rows));
    return pinboards;
}

std::optional<Pinboard> withID(Database& database, Uuid id) {
    const std::vector<Pinboard> pinboards = all(database);
    const auto found = std::ranges::find(pinboards, id, &Pinboard::id);
    return found == pinboards.end() ? std::nullopt : std::optional(*found);
}

std::int64_t nextSortOrder(Database& database) {
    const std::vector<Pinboard> pinboards = all(database);
    // `all` sorts by sort order, so the last entry has the highest. Orders 0, 1 and 4 give 5: gaps
    // are not filled.
    return pinboards.empty() ? 0 : pinboards.back().sortOrder + 1;
}

void upsert(Database& database, const Pinboard& pinboard) {
    // Checked before the write, because `decode` would refuse such a row and with it every later
    // read of the table.
    if (!std::in_range<std::int32_t>(pinboard.sortOrder)) {
        throw TovrelStoreError::encodingFailed("Pinboard sortOrder out of Int32 bounds");
    }
    // Not INSERT OR REPLACE, which deletes the old row and with it the pinboard's clips.
    database.run(
        "INSERT INTO pinboards (id, name, color, sort_order, created_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET name = excluded.name, color = excluded.color, "
        "sort_order = excluded.sort_order, created_at = excluded.created_at;",
        pinboard.id, pinboard.name, rawValue(pinboard.color), pinboard.sortOrder, pinboard.createdAt);
}

void remove(Database& database, Uuid id) {
    database.run("DELETE FROM pinboards WHERE id = ?;", id);
}

}  // namespace quellio::PinboardRows
