#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TovrelCore/Backup/StagedBackup.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {

class Database;

/// The images saved through the store while a change runs on a worker, which its prune must spare: a copy taken
/// meanwhile saves its picture long before its row can be written. Any thread.
class ImagesSavedMeanwhile {
public:
    void add(const std::string& name);
    bool contains(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> lowercasedNames_;
};

/// A change of the whole history that takes too long for the thread that uses the store: the import of a staged
/// backup, the undo of one, Erase History or a retention pass. The store begins it (`TovrelStore::beginImport`,
/// `beginLargeUndo`, `beginErase`, `beginRetention`), a worker runs it
/// over a connection of its own while the store's connection goes on reading the history as it was, and the store
/// finishes it (`TovrelStore::finish`). Until then the store takes no other change.
class HistoryChange {
public:
    /// On a worker, once. Tells how far it has come, from 0 to 1. Throws what the change would throw on the store's
    /// thread; the history is then as it was.
    void run(const std::function<void(double)>& progress = {});

    /// After `run`: the history as it now stands, newest first and without rich payloads, and its pinboards, for a
    /// model to take over whole.
    ClipList clips = makeClipList();
    std::vector<Pinboard> pinboards{};

    /// Whether the change is in the database, even where `run` failed later.
    bool isCommitted() const { return isCommitted_; }
    /// After `run`: how many clips Erase History or the retention pass removed.
    std::size_t removedCount() const { return removedCount_; }

private:
    friend class TovrelStore;
    enum class Kind { import, undo, erase, retention };

    HistoryChange(Kind kind, std::filesystem::path database, ImageFiles images)
        : kind_(kind), database_(std::move(database)), images_(std::move(images)) {}

    void import(Database& database, const std::function<void(double)>& progress);
    void undo(Database& database);
    /// Erase History or the retention pass.
    void remove(Database& database);
    /// Whether an undo record may no longer bring this clip back once the removal is done.
    bool takesFromUndo(Uuid id) const;
    /// Removes the images that neither a row nor an undo record names, but for those saved meanwhile.
    void prune(Database& database) const;

    Kind kind_;
    std::mutex running_;        // held by `run` throughout
    bool isAbandoned_ = false;  // under `running_`: the store closed before it could run
    std::atomic<bool> isCommitted_ = false;
    bool isFinished_ = false;  // on the store's thread
    std::filesystem::path database_;
    ImageFiles images_;
    std::shared_ptr<ImagesSavedMeanwhile> savedMeanwhile_ = std::make_shared<ImagesSavedMeanwhile>();
    /// The backup to import.
    std::optional<StagedBackup> staged_{};
    /// What an undo writes back, or what an import makes undoable.
    std::shared_ptr<UndoRecord> record_ = std::make_shared<UndoRecord>();
    /// The images that the undo records that stay afterwards name.
    std::vector<std::string> keptForUndo_{};
    /// For a removal: the images that the undo records name, with their clips, of which `keptForUndo_` takes those
    /// that stay; the retention's cut-off; the clips that stay pinned (Erase History) or that expired (retention).
    std::vector<std::pair<Uuid, std::string>> undoImages_{};
    std::optional<Date> cutoff_{};
    std::set<Uuid> removal_{};
    std::size_t removedCount_ = 0;
};

}  // namespace quellio
