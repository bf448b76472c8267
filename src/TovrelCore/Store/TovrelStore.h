#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/ClipRichPayload.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Settings/RetentionPeriod.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {

class Database;
class HistoryChange;
class ImagesSavedMeanwhile;
class ImageFiles;
class StoreLock;
class UndoStack;
struct StagedBackup;
class WALTruncator;
struct TovrelSnapshot;
struct UndoRecord;

/// The bytes of image files, by file name.
using ImageAssets = std::map<std::string, Bytes>;

enum class WALCheckpointMode { passive, truncate };

/// The history on disk: the database of clips and pinboards, the image and thumbnail files beside it, and the undo
/// stack. Used from one thread at a time, in the application the main thread. Failures are `TovrelStoreError`s and,
/// unless `changeWasCommitted`, change nothing. An id that names nothing is no failure: nothing happens.
class TovrelStore {
public:
    static constexpr std::int32_t kCurrentSchemaVersion = 1;

    struct PinboardMergeCounts {
        std::size_t pinboardsAdded = 0;
        std::size_t pinboardsExisting = 0;
        std::size_t itemsImported = 0;
        std::size_t itemsAlreadyPresent = 0;

        bool operator==(const PinboardMergeCounts&) const = default;
    };

    /// Opens the folder, creating what is missing, and keeps every other store out of it until `close`.
    explicit TovrelStore(std::filesystem::path baseDirectory, bool pruneOrphanImagesOnOpen = false);
    ~TovrelStore();
    TovrelStore(const TovrelStore&) = delete;
    TovrelStore& operator=(const TovrelStore&) = delete;

    /// Checkpoints the log, forgets the undo stack with the pictures that only it still named, and releases the lock.
    /// First waits for a change that a worker is running (`beginImport` and the like), or keeps it from beginning; it
    /// is not finished then. Closing twice is harmless.
    void close();

    /// Makes the folder, the database and the Images and Thumbnails folders again when they have been removed (or the
    /// database replaced) since the opening, and writes back what the open connection still reads of the removed
    /// database, since every later change would be lost with the removed file. The pictures that went with the Images
    /// folder are forgotten, so that no clip names a file that is not there. Answers, when it had to, how many clips
    /// lost their picture; nothing when it did not. Throws when it cannot; the store is then closed.
    std::optional<std::size_t> restoreIfRemoved();

    /// Expires with the store, for work that comes back to it later. It does not keep the store alive.
    std::weak_ptr<TovrelStore> weakReference() { return self_; }

    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }
    std::filesystem::path databaseURL() const;
    std::filesystem::path imagesDirectory() const;
    std::filesystem::path thumbnailsDirectory() const;

    // Reading. One bad row fails the whole read, so that damage never passes for a shorter history.

    /// Newest first.
    std::vector<ClipItem> fetchAllItems(bool includeRichPayloads = true) const;
    /// The list for the panel: newest first, without rich payloads, and never held twice while it loads.
    ClipList fetchClipList() const;
    /// In the pinboard's order.
    std::vector<ClipItem> fetchItems(Uuid inPinboard) const;
    std::optional<ClipItem> fetchItem(Uuid id, bool includeRichPayloads = true) const;
    std::optional<ClipRichPayload> fetchRichPayload(Uuid id) const;
    std::vector<Pinboard> fetchAllPinboards() const;
    bool hasItem(std::string_view withContentHash) const;
    /// Whether a clip names this image, ignoring case. It may read the whole history.
    bool hasLiveImageReference(std::string_view imageFilename) const;
    /// Whether this clip is stored and names this image, ignoring case: one lookup by its id.
    bool clipNamesImage(Uuid clipID, std::string_view imageFilename) const;
    std::int32_t schemaVersion() const;

    // Changes that cannot be undone.

    /// Stores the clip, or moves the one with the same content hash to the top. Returns the clip as it is stored.
    ClipItem saveCapturedItem(const ClipItem& item);
    void updateItemOCRText(Uuid id, std::string_view ocrText);
    void updateItemImageSize(Uuid id, PixelSize newSize);
    /// Both return the number of clips removed. Pinned clips always stay.
    std::size_t applyRetention(RetentionPeriod period, Date relativeTo = Date::now());
    std::size_t eraseUnpinnedHistory();

    // Undoable changes, each one transaction.

    ClipItem createManualTextItem(std::string_view text, std::optional<std::string> title = std::nullopt,
                                  std::optional<Uuid> pinboardID = std::nullopt, Date createdAt = Date::now());
    /// A title of blanks, or none, removes the custom title.
    void renameItem(Uuid id, const std::optional<std::string>& title);
    /// Drops the rich forms and derives the kind again.
    void updateItemText(Uuid id, std::string_view newText);
    std::optional<ClipItem> updateRotatedImage(Uuid id, std::string_view newPNGData, PixelSize newSize);
    /// Appends the clips to the pinboard in the given order; without a pinboard, unpins them.
    void pinItems(const std::vector<Uuid>& ids, std::optional<Uuid> to);
    void reorderItems(Uuid inPinboard, const std::vector<Uuid>& orderedIDs);
    void deleteItems(const std::set<Uuid>& ids);
    Pinboard createPinboard(std::string_view name, PinboardColor color);
    void updatePinboard(Uuid id, std::string_view name, PinboardColor color);
    void reorderPinboards(const std::vector<Uuid>& orderedIDs);
    /// Deletes its clips too.
    void deletePinboard(Uuid id);

    bool canUndo() const;
    /// The clips that the next `undo` writes back as they were, such as those that a deletion removed.
    std::vector<Uuid> clipsTheNextUndoRestores() const;
    /// False when there was nothing to undo.
    bool undo();

    // Image files.

    /// Where the file is, or would be; none for an invalid name, a link, or a folder that was swapped.
    std::optional<std::filesystem::path> imageURL(std::string_view imageFilename) const;
    std::optional<std::filesystem::path> thumbnailURL(std::string_view imageFilename) const;
    /// Replaces a file of that name; without a name, makes one up. Returns the name.
    std::string saveImageData(std::string_view data, std::optional<std::string> filename = std::nullopt);
    /// For names made from the content hash, where an existing file already holds the same image.
    std::string saveImageDataIfAbsent(std::string_view data, const std::string& filename);
    std::filesystem::path saveThumbnailData(std::string_view data, const std::string& forImageFilename);
    /// Removes the images that no clip and no undo record names, and the thumbnails that no clip names.
    std::size_t pruneUnreferencedImages();

    // Backups and imports.

    TovrelSnapshot exportSnapshot() const;
    /// The whole history, images included, as one JSON document.
    Bytes exportBackupData() const;
    /// `exportBackupData` in a form that runs on a worker while the store goes on, over a connection of its own.
    std::function<Bytes()> backupDataExport() const;
    Bytes exportEncryptedBackupData(std::string_view passphrase, std::uint32_t iterations) const;
    /// Replaces the whole history with the document's, as one undoable change. Also throws `EncryptedBackupError`,
    /// and the JSON reader's error for bytes that are no backup.
    void importBackupData(std::string_view document);
    void importEncryptedBackupData(std::string_view envelope, std::string_view passphrase);
    /// The same for a backup that a worker has read and checked. Then gives the pages that the old history leaves
    /// free back to the file system, as its undo does with what the import brought.
    void importStagedBackup(const StagedBackup& staged);
    /// The forms of `importStagedBackup` and of an `undo` that takes an import back which run on a worker, with a
    /// connection of their own (`HistoryChange`). One at a time; until it is finished the store takes no other change.
    std::shared_ptr<HistoryChange> beginImport(const StagedBackup& staged);
    /// Nothing when the next undo is quick enough for `undo`, or there is none. The record leaves the stack meanwhile.
    std::shared_ptr<HistoryChange> beginLargeUndo();
    /// The forms of `eraseUnpinnedHistory` and `applyRetention` that run on a worker; the latter gives nothing when the
    /// period keeps everything. The undo records forget the clips removed when the change is finished.
    std::shared_ptr<HistoryChange> beginErase();
    std::shared_ptr<HistoryChange> beginRetention(RetentionPeriod period, Date relativeTo);
    /// Back on the store's thread once the worker has run the change, or failed: makes an import that was committed
    /// undoable, or gives an undo that was not back to the stack.
    void finish(HistoryChange& change);
    /// Between a `begin` and its `finish`.
    bool isChangingOnWorker() const { return !changeOnWorker_.expired(); }
    /// Adds, as one undoable change, the pinboards and clips whose ids the store does not hold yet.
    PinboardMergeCounts mergeImportedPinboards(const std::vector<Pinboard>& pinboards,
                                               const std::vector<ClipItem>& items, const ImageAssets& imageAssets);

    // Row access without undo, for generated histories.

    void upsertItem(const ClipItem& item);
    void upsertItems(std::span<const ClipItem> items);
    void upsertPinboard(const Pinboard& pinboard);
    void execute(const std::string& sql);
    /// Commits what `writes` does, or rolls it back when it throws.
    void inTransaction(const std::function<void()>& writes);
    void checkpointWAL(WALCheckpointMode mode);
    /// Whether a worker has still to cut the log short, which it does once the reader that held it has gone.
    bool isWipingLog() const;
    /// Gives back the pages that the connection keeps of the database, such as after the whole history has been read.
    void releaseCachedPages();
    /// Gives back to the file system the pages of the database that a large removal has left free, and empties the
    /// log. Small amounts are left for later changes to reuse. Never fails: what stays is given back another time.
    void returnFreePages();

private:
    friend class HistoryChange;

    static ClipList clipListOf(Database& database, const std::function<void(double)>& progress = {},
                               std::size_t expectedCount = 0);
    static void returnFreePages(Database& database);
    /// Runs a change begun on this thread to its end here.
    void runHere(const std::shared_ptr<HistoryChange>& change);
    /// Makes it the change under way.
    void startChange(const std::shared_ptr<HistoryChange>& change);
    /// Waits until the worker is done with the change under way, or keeps it from beginning, and forgets it.
    void awaitChangeOnWorker();
    /// The retention pass up to the cut-off, or Erase History without one.
    std::shared_ptr<HistoryChange> beginRemoval(std::optional<Date> retentionCutoff);
    void noteSavedImage(const std::string& name);

    /// Both throw once the store is closed.
    Database& database() const;
    const ImageFiles& imageFiles() const;

    /// Makes what is missing of the folder, takes its lock and opens the database.
    void openFolder();
    void openDatabase();
    bool isDatabaseInPlace() const;
    /// Takes the pictures whose files are not in the Images folder from the clips and from the undo stack. Returns
    /// the number of clips that had one.
    std::size_t forgetMissingPictures(std::vector<ClipItem>& items);
    void tightenDatabaseFilePermissions() const;

    /// Runs `writes` in one transaction and, once that is committed, makes it undoable.
    void commitUndoable(UndoRecord before, const std::function<void()>& writes);
    /// Applies `edit` to those of the clips that exist, as one undoable change.
    void editItems(const std::vector<Uuid>& ids, const std::function<void(ClipItem&)>& edit);
    /// Unless `prunedAlready`, prunes when it drops a record that may have kept an image.
    void pushUndoRecord(UndoRecord record, bool prunedAlready = false);
    bool mayKeepImageAlive(const UndoRecord& record) const;
    /// Its failure is thrown with `changeWasCommitted`.
    void pruneAfterCommit();
    void pruneIgnoringFailure();
    /// Wipes what was removed from the log too, then prunes. Its failure is thrown with `changeWasCommitted`.
    void tidyAfterRemovingClips();
    /// Cuts the log short, so that no text that a change overwrote or removed stays readable in it. Never fails and
    /// never waits: while a reader holds the log, a worker tries again.
    void wipeReplacedTextFromLog();

    std::filesystem::path baseDirectory_;
    bool prunesOrphanImages_ = false;
    std::unique_ptr<StoreLock> lock_;  // before the database, which must close while the lock is still held
    std::unique_ptr<Database> database_;
    std::optional<FileIdentity> databaseIdentity_;  // of the file that `database_` opened
    std::unique_ptr<ImageFiles> imageFiles_;
    std::unique_ptr<UndoStack> undoStack_;
    std::unique_ptr<WALTruncator> logTruncator_;  // made when first needed, and gone before the database
    std::weak_ptr<HistoryChange> changeOnWorker_;
    std::shared_ptr<ImagesSavedMeanwhile> imagesSavedMeanwhile_;  // while a change runs on a worker
    std::shared_ptr<TovrelStore> self_{this, [](TovrelStore*) {}};
};

}  // namespace quellio
