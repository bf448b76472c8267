/*
 * Removes unpinned clips for good, either those older than a cut-off or all of them.
 * applyRetention and eraseUnpinnedHistory do it over the store's connection, while the begin
 * methods prepare a HistoryChange whose remove does the same over the connection it is given. Ids
 * are read before the rows go, because they are needed after the commit to sort out the undo
 * records, when the table can no longer tell.
 */
#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/Transaction.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {
namespace {

// The "+" keeps SQLite on the index of dates; the index of pinboards would lead it through the whole history.
const std::string kExpiredClips = "FROM clip_items WHERE +pinboard_id IS NULL AND created_at < ?;";

// An id that cannot be parsed throws instead of being skipped. The callers decode before they
// delete, so nothing is removed then.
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
    // Sharing the condition and the cut-off makes the DELETE below match these ids. A clip created
    // exactly at the cut-off stays.
    const std::set<Uuid> expired = decodeIDs(database().prepare("SELECT id " + kExpiredClips, *cutoff));
    if (expired.empty()) return 0;

    inTransaction([&] { database().run("DELETE " + kExpiredClips, *cutoff); });
    // After the commit, so that a failed removal leaves the undo stack whole.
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

std::shared_ptr<HistoryChange> TovrelStore::beginErase() {
    return beginRemoval(std::nullopt);
}

std::shared_ptr<HistoryChange> TovrelStore::beginRetention(RetentionPeriod period, Date relativeTo) {
    const std::optional<Date> cutoff = cutoffDate(period, relativeTo, Calendar::current());
    // No cut-off must end here: beginRemoval would take it as an erase of all unpinned clips.
    return cutoff ? beginRemoval(cutoff) : nullptr;
}

std::shared_ptr<HistoryChange> TovrelStore::beginRemoval(std::optional<Date> retentionCutoff) {
    if (isChangingOnWorker()) throw TovrelStoreError::statementFailed("Another change of the history is under way");
    const auto kind = retentionCutoff ? HistoryChange::Kind::retention : HistoryChange::Kind::erase;
    std::shared_ptr<HistoryChange> change(new HistoryChange(kind, databaseURL(), imageFiles()));
    change->cutoff_ = retentionCutoff;
    // Gathered now, so that remove need not read the undo stack itself.
    change->undoImages_ = undoStack_->referencedImages();
    startChange(change);
    return change;
}

void HistoryChange::remove(Database& database) {
    {
        Transaction transaction(database);
        if (kind_ == Kind::erase) {
            // For an erase the set holds the clips that stay, for retention those that go;
            // takesFromUndo reads it accordingly.
            removal_ = decodeIDs(database.prepare("SELECT id FROM clip_items WHERE pinboard_id IS NOT NULL;"));
            removedCount_ = static_cast<std::size_t>(
                database.queryInteger("SELECT COUNT(*) FROM clip_items WHERE pinboard_id IS NULL;").value_or(0));
            database.execute("DELETE FROM clip_items WHERE pinboard_id IS NULL;");
        } else {
            removal_ = decodeIDs(database.prepare("SELECT id " + kExpiredClips, *cutoff_));
            removedCount_ = removal_.size();
            if (!removal_.empty()) database.run("DELETE " + kExpiredClips, *cutoff_);
        }
        transaction.commit();
    }
    isCommitted_ = true;
    for (const auto& [id, name] : undoImages_) {
        if (!takesFromUndo(id)) keptForUndo_.push_back(name);
    }
}

// With P pinned, U unpinned and D deleted earlier, an erase holds P and takes U and D; a retention
// that expires U holds U and leaves D undoable.
bool HistoryChange::takesFromUndo(Uuid id) const {
    // After an erase nothing may come back but the pinned clips, also what was deleted before it.
    return kind_ == Kind::erase ? !removal_.contains(id) : removal_.contains(id);
}

}  // namespace quellio
