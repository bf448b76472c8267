/*
 * Creates, edits, orders and deletes pinboards and places clips in them, so that undo can take
 * each change back. Apart from pinning, which goes through editItems, a method gathers the prior
 * state of its rows in an UndoRecord and hands it with the writes to commitUndoable, which pushes
 * the record only after the writes are committed. A prior state of nullopt marks a row that did
 * not exist.
 */
#include <algorithm>

#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {
namespace {

/// The rows that the list names, each with its position in the list as its order; their prior values go to `before`.
/// An id that names no row still takes up its position.
template <typename Row, typename Order>
std::vector<Row> renumbered(std::vector<Row> rows, Order Row::*order, const std::vector<Uuid>& orderedIDs,
                            std::map<Uuid, UndoState<Row>>& before) {
    std::map<Uuid, std::int64_t> positions;
    // An id listed twice keeps its last position: A, B, A gives B 1 and A 2.
    for (std::int64_t position = 0; const Uuid id : orderedIDs) positions[id] = position++;

    // Rows that are not listed keep their order; one left in would be given 0 by the lookup below.
    std::erase_if(rows, [&](const Row& row) { return !positions.contains(row.id); });
    for (Row& row : rows) {
        before.emplace(row.id, row);
        row.*order = positions[row.id];
    }
    return rows;
}

}  // namespace

void TovrelStore::pinItems(const std::vector<Uuid>& ids, std::optional<Uuid> to) {
    if (ids.empty()) return;
    // Read once and counted on here: if it is 5, three clips get 5, 6 and 7.
    std::int64_t nextOrder = to ? ClipRows::nextPinboardOrder(database(), *to) : 0;
    editItems(ids, [&](ClipItem& item) {
        item.pinboardID = to;
        item.pinboardOrder = to ? std::optional(nextOrder++) : std::nullopt;
    });
}

void TovrelStore::reorderItems(Uuid inPinboard, const std::vector<Uuid>& orderedIDs) {
    UndoRecord before;
    const auto items = renumbered(fetchItems(inPinboard), &ClipItem::pinboardOrder, orderedIDs, before.items);
    if (!items.empty()) commitUndoable(std::move(before), [&] { upsertItems(items); });
}

Pinboard TovrelStore::createPinboard(std::string_view name, PinboardColor color) {
    Pinboard pinboard{.id = Uuid::random(),
                      .name = std::string(name),
                      .color = color,
                      .sortOrder = PinboardRows::nextSortOrder(database()),
                      .createdAt = Date::now()};
    // With no prior state, undo removes the pinboard, after unpinning the clips it holds by then.
    commitUndoable({.pinboards = {{pinboard.id, std::nullopt}}}, [&] { upsertPinboard(pinboard); });
    return pinboard;
}

void TovrelStore::updatePinboard(Uuid id, std::string_view name, PinboardColor color) {
    const std::optional<Pinboard> before = PinboardRows::withID(database(), id);
    if (!before) return;
    Pinboard updated = *before;
    updated.name = name;
    updated.color = color;
    commitUndoable({.pinboards = {{id, before}}}, [&] { upsertPinboard(updated); });
}

void TovrelStore::reorderPinboards(const std::vector<Uuid>& orderedIDs) {
    UndoRecord before;
    const auto pinboards = renumbered(fetchAllPinboards(), &Pinboard::sortOrder, orderedIDs, before.pinboards);
    if (pinboards.empty()) return;
    commitUndoable(std::move(before), [&] {
        for (const Pinboard& pinboard : pinboards) upsertPinboard(pinboard);
    });
}

void TovrelStore::deletePinboard(Uuid id) {
    const std::optional<Pinboard> pinboard = PinboardRows::withID(database(), id);
    if (!pinboard) return;
    UndoRecord before{.pinboards = {{id, pinboard}}};
    // The clips go with their pinboard, so they are recorded while they can still be read.
    for (const ClipItem& item : fetchItems(id)) before.items.emplace(item.id, item);
    commitUndoable(std::move(before), [&] { PinboardRows::remove(database(), id); });
    tidyAfterRemovingClips();
}

}  // namespace quellio
