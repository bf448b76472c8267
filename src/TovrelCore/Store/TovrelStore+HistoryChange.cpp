#include <utility>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {
namespace {

// Longer than the store's own: the store's thread may be reading a large part of the history meanwhile.
constexpr std::chrono::milliseconds kWorkerBusyTimeout(10000);

/// Reports `done` of a step that takes the part of the whole from `from` to `to`.
std::function<void(double)> stepOf(const std::function<void(double)>& progress, double from, double to) {
    return [&progress, from, to](double done) {
        if (progress) progress(from + (to - from) * done);
    };
}

}  // namespace

void ImagesSavedMeanwhile::add(const std::string& name) {
    const std::scoped_lock lock(mutex_);
    lowercasedNames_.insert(text::lowercased(name));
}

bool ImagesSavedMeanwhile::contains(const std::string& name) const {
    const std::scoped_lock lock(mutex_);
    return lowercasedNames_.contains(text::lowercased(name));
}

void HistoryChange::run(const std::function<void(double)>& progress) {
    const std::scoped_lock running(running_);
    if (isAbandoned_) throw TovrelStoreError::statementFailed("Store is closed");
    Database database(database_.string(), Database::Access::readWrite);
    database.setCheckpointsOnClose(false);  // the store's connection stays open, and checkpoints when it closes
    database.setBusyTimeout(kWorkerBusyTimeout);
    // Both are settings of the connection; what is removed must be wiped here as it is through the store.
    database.execute("PRAGMA foreign_keys=ON; PRAGMA secure_delete=ON;");
    std::size_t expectedCount = 0;
    if (kind_ == Kind::import) {
        import(database, stepOf(progress, 0, 1));
        expectedCount = staged_->itemCount;
    } else if (kind_ == Kind::undo) {
        undo(database);
        expectedCount = record_->items.size();
    } else {
        remove(database);
    }
    stepOf(progress, 0, 1)(0.6);
    prune(database);
    // An import, or its undo, leaves a whole history free, in the log and in the file.
    TovrelStore::returnFreePages(database);
    stepOf(progress, 0, 1)(0.7);
    pinboards = PinboardRows::all(database);
    clips = TovrelStore::clipListOf(database, stepOf(progress, 0.7, 1), expectedCount);
}

void HistoryChange::prune(Database& database) const {
    try {
        const std::vector<std::string> liveNames =
            database.queryTextColumn("SELECT image_filename FROM clip_items WHERE image_filename IS NOT NULL;");
        images_.prune(liveNames, keptForUndo_,
                      [&saved = *savedMeanwhile_](const std::string& name) { return saved.contains(name); });
    } catch (const TovrelStoreError&) {
        // The change has succeeded, and the next prune removes what is left.
    }
}

void TovrelStore::startChange(const std::shared_ptr<HistoryChange>& change) {
    changeOnWorker_ = change;
    imagesSavedMeanwhile_ = change->savedMeanwhile_;
}

void TovrelStore::awaitChangeOnWorker() {
    const std::shared_ptr<HistoryChange> change = changeOnWorker_.lock();
    if (!change) return;
    const std::scoped_lock running(change->running_);
    change->isAbandoned_ = true;  // when it has not begun yet
    changeOnWorker_.reset();
    imagesSavedMeanwhile_.reset();
}

void TovrelStore::noteSavedImage(const std::string& name) {
    if (imagesSavedMeanwhile_) imagesSavedMeanwhile_->add(name);
}

void TovrelStore::runHere(const std::shared_ptr<HistoryChange>& change) {
    try {
        change->run();
    } catch (...) {
        finish(*change);
        throw;
    }
    finish(*change);
}

void TovrelStore::finish(HistoryChange& change) {
    if (changeOnWorker_.lock().get() == &change) {
        changeOnWorker_.reset();
        imagesSavedMeanwhile_.reset();
    }
    if (std::exchange(change.isFinished_, true)) return;
    const bool isCommitted = change.isCommitted();
    if (change.kind_ == HistoryChange::Kind::import) {
        if (isCommitted) pushUndoRecord(std::move(*change.record_), /*prunedAlready=*/true);
    } else if (change.kind_ == HistoryChange::Kind::undo) {
        if (!isCommitted) undoStack_->push(std::move(*change.record_));  // it can be tried again
    } else if (isCommitted) {
        undoStack_->scrubReferences([&change](Uuid id) { return change.takesFromUndo(id); });
    }
    // What an undo wrote back stays with the change, which is let go of where it cannot hold up this thread.
    if (!isCommitted) return;
    releaseCachedPages();
    // The text that the change replaced must not stay readable in the log, even where a reader held it just now.
    wipeReplacedTextFromLog();
}

}  // namespace quellio
