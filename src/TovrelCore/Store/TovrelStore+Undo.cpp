#include <algorithm>

#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/Transaction.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {
namespace {

// The order matters: a restored clip must find its pinboard, and a pinboard that goes must not take along the clips
// that were pinned to it later.
void writeBack(Database& database, const UndoRecord& record) {
    for (const auto& [id, state] : record.pinboards) {
        if (state) PinboardRows::upsert(database, *state);
    }
    ClipRows::Writer writer(database);
    for (const auto& [id, state] : record.items) state ? writer.upsert(*state) : ClipRows::remove(database, id);
    ClipRows::removeAll(database, record.addedItems);
    for (const auto& [id, state] : record.pinboards) {
        if (state) continue;
        database.run("UPDATE clip_items SET pinboard_id = NULL, pinboard_order = NULL WHERE pinboard_id = ?;", id);
        PinboardRows::remove(database, id);
    }
}

}  // namespace

bool TovrelStore::canUndo() const {
    return !undoStack_->empty();
}

std::vector<Uuid> TovrelStore::clipsTheNextUndoRestores() const {
    std::vector<Uuid> ids;
    if (canUndo()) {
        for (const auto& [id, state] : undoStack_->newest().items) {
            if (state) ids.push_back(id);
        }
    }
    return ids;
}

bool TovrelStore::undo() {
    if (!canUndo()) return false;
    if (std::shared_ptr<HistoryChange> change = beginLargeUndo()) {
        runHere(change);
        return true;
    }
    inTransaction([this] { writeBack(database(), undoStack_->newest()); });
    undoStack_->pop();         // only now: an undo that failed can be tried again
    tidyAfterRemovingClips();  // it overwrites an edit's text, and removes what was made
    return true;
}

// An import's clips go in bulk.
std::shared_ptr<HistoryChange> TovrelStore::beginLargeUndo() {
    if (isChangingOnWorker()) throw TovrelStoreError::statementFailed("Another change of the history is under way");
    if (!canUndo() || undoStack_->newest().addedItems.empty()) return nullptr;
    std::shared_ptr<HistoryChange> change(new HistoryChange(HistoryChange::Kind::undo, databaseURL(), imageFiles()));
    *change->record_ = undoStack_->takeNewest();
    change->keptForUndo_ = undoStack_->referencedImageFilenames();
    startChange(change);
    return change;
}

void HistoryChange::undo(Database& database) {
    // The pinboards that the others name are written back before them.
    const ForeignKeyChecksOff bulk(database);
    Transaction transaction(database);
    writeBack(database, *record_);
    transaction.commit();
    isCommitted_ = true;
}

void TovrelStore::commitUndoable(UndoRecord before, const std::function<void()>& writes) {
    inTransaction(writes);
    pushUndoRecord(std::move(before));
}

void TovrelStore::pushUndoRecord(UndoRecord record, bool prunedAlready) {
    if (record.empty()) return;
    const std::optional<UndoRecord> dropped = undoStack_->push(std::move(record));
    // The prune reads the whole table, which an ordinary edit must not pay for.
    if (dropped && !prunedAlready && mayKeepImageAlive(*dropped)) pruneIgnoringFailure();
}

bool TovrelStore::mayKeepImageAlive(const UndoRecord& record) const {
    try {
        return std::ranges::any_of(record.items, [this](const auto& entry) {
            const auto& [id, state] = entry;
            const char* stillInUse = "SELECT 1 FROM clip_items WHERE id = ? AND image_filename = ?;";
            return state && state->imageFilename && !database().prepare(stillInUse, id, state->imageFilename).step();
        });
    } catch (const TovrelStoreError&) {
        return true;
    }
}

}  // namespace quellio
