#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {
namespace {

// The "+" keeps SQLite on the index of dates; the index of pinboards would lead it through the whole history.
const std::string kExpiredClips = "FROM clip_items WHERE +pinboard_id IS NULL AND created_at < ?;";

std::set<Uuid> decodeIDs(Statement rows) {
    std::set<Uuid> ids;
    while (rows.step()) {
        const std::optional<Uuid> id = Uuid::parse(rows.text(0).value_or(""));
        if (!id) throw TovrelStoreError::statementFailed("Corrupted row id in clip_items");
        ids.insert(*id);
    }
    return ids;
}

}  // namespace

std::size_t TovrelStore::applyRetention(RetentionPeriod period, Date relativeTo) {
    const std::optional<Date> cutoff = cutoffDate(period, relativeTo, Calendar::current());
    if (!cutoff) return 0;
    const std::set<Uuid> expired = decodeIDs(database().prepare("SELECT id " + kExpiredClips, *cutoff));
    if (expired.empty()) return 0;

    inTransaction([&] { database().run("DELETE " + kExpiredClips, *cutoff); });
    undoStack_->scrubReferences([&](Uuid id) { return expired.contains(id); });
    tidyAfterRemovingClips();
    return expired.size();
}

std::size_t TovrelStore::eraseUnpinnedHistory() {
    const std::set<Uuid> pinned =
        decodeIDs(database().prepare("SELECT id FROM clip_items WHERE pinboard_id IS NOT NULL;"));
    const auto erasedCount = database().queryInteger("SELECT COUNT(*) FROM clip_items WHERE pinboard_id IS NULL;");

    inTransaction([this] { execute("DELETE FROM clip_items WHERE pinboard_id IS NULL;"); });
    // Clips that were deleted earlier go from the undo stack too: after an erase nothing may come back.
    undoStack_->scrubReferences([&](Uuid id) { return !pinned.contains(id); });
    tidyAfterRemovingClips();
    return static_cast<std::size_t>(erasedCount.value_or(0));
}

}  // namespace quellio
