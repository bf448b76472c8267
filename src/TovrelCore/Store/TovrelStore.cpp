#include "TovrelCore/Store/TovrelStore.h"

#include "TovrelCore/Backup/StagedBackup.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/SQLiteError.h"
#include "TovrelCore/SQLite/Transaction.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/StoreLock.h"
#include "TovrelCore/Store/StoreSchema.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"
#include "TovrelCore/Store/UndoStack.h"
#include "TovrelCore/Store/WALTruncator.h"

namespace quellio {
namespace {

constexpr std::chrono::milliseconds kBusyTimeout(500);
constexpr std::string_view kNewestFirst = "ORDER BY created_at DESC";

}  // namespace

TovrelStore::TovrelStore(std::filesystem::path baseDirectory, bool pruneOrphanImagesOnOpen)
    : baseDirectory_(std::move(baseDirectory)),
      prunesOrphanImages_(pruneOrphanImagesOnOpen),
      undoStack_(std::make_unique<UndoStack>()) {
    try {
        openFolder();
        // Only now: the lock has just been taken, so no import of this process or another can be staging them.
        removeLeftoverStagedBackups(baseDirectory_);
    } catch (const SQLiteError& error) {
        if (error.reportsDamage()) throw TovrelStoreError::corruptedDatabase(error.detail());
        throw;
    }
    imageFiles_->tightenExistingImagePermissions();
    if (pruneOrphanImagesOnOpen) pruneUnreferencedImages();
}

TovrelStore::~TovrelStore() {
    close();
}

void TovrelStore::openFolder() {
    createPrivateDirectory(baseDirectory_);
    lock_ = std::make_unique<StoreLock>(baseDirectory_);
    TovrelStoreRecovery::removeLeftoverVerificationCopies(baseDirectory_);
    for (const char* name : StorageLayout::kDatabaseSidecars) rejectSymbolicLink(baseDirectory_ / name);
    imageFiles_ = std::make_unique<ImageFiles>(baseDirectory_);
    openDatabase();
}

void TovrelStore::openDatabase() {
    // SQLite would create the file readable by everyone, and gives its log the same mode.
    if (createPrivateFile(databaseURL())) tightenPrivateFilePermissions(databaseURL());
    database_ = std::make_unique<Database>(databaseURL(), Database::Access::readWriteCreate);
    database_->setCheckpointsOnClose(false);  // a database that we refuse must stay as we found it
    database_->setBusyTimeout(kBusyTimeout);

    StoreSchema::rejectNewerVersion(*database_);
    // A new store can give back free pages a few at a time; an older one is converted by its first large removal.
    database_->execute(
        "PRAGMA auto_vacuum=INCREMENTAL; PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA secure_delete=ON;");
    tightenDatabaseFilePermissions();
    StoreSchema::runLaunchQuickCheck(*database_);
    StoreSchema::migrateSchemaIfNeeded(*database_, baseDirectory_);
    tightenDatabaseFilePermissions();  // the log may have appeared since
    database_->setCheckpointsOnClose(true);
    databaseIdentity_ = identityOf(databaseURL());
}

bool TovrelStore::isDatabaseInPlace() const {
    return databaseIdentity_ && identityOf(databaseURL()) == databaseIdentity_;
}

std::optional<std::size_t> TovrelStore::restoreIfRemoved() {
    // A worker writes into the folder meanwhile; what it finds is for after it.
    if (!database_ || !imageFiles_ || isChangingOnWorker()) return std::nullopt;
    if (isDatabaseInPlace()) {
        if (!imageFiles_->isMissingAFolder()) return std::nullopt;
        imageFiles_ = std::make_unique<ImageFiles>(baseDirectory_);
        std::vector<ClipItem> pictures = fetchAllItems();
        std::erase_if(pictures, [](const ClipItem& item) { return !item.imageFilename; });
        const std::size_t lost = forgetMissingPictures(pictures);
        std::erase_if(pictures, [](const ClipItem& item) { return item.imageFilename.has_value(); });
        if (lost > 0) inTransaction([&] { upsertItems(pictures); });
        return lost;
    }
    // The removed files stay readable through the open connection until it closes.
    const std::vector<Pinboard> pinboards = fetchAllPinboards();
    std::vector<ClipItem> items = fetchAllItems();
    logTruncator_.reset();
    database_->setCheckpointsOnClose(false);
    database_.reset();
    imageFiles_.reset();
    lock_.reset();

    openFolder();
    const std::size_t lost = forgetMissingPictures(items);
    inTransaction([&] {
        for (const Pinboard& pinboard : pinboards) upsertPinboard(pinboard);
        upsertItems(items);
    });
    return lost;
}

std::size_t TovrelStore::forgetMissingPictures(std::vector<ClipItem>& items) {
    std::vector<std::string> names = undoStack_->referencedImageFilenames();
    for (const ClipItem& item : items) {
        if (item.imageFilename) names.push_back(*item.imageFilename);
    }
    const std::set<std::string> missing = imageFiles().missingImages(names);
    const auto isMissing = [&](const std::string& name) { return missing.contains(name); };
    // An undo must not bring back a clip that names a file which is not there.
    undoStack_->forgetImages(isMissing);
    std::size_t lost = 0;
    for (ClipItem& item : items) {
        if (!item.imageFilename || !isMissing(*item.imageFilename)) continue;
        item.imageFilename.reset();
        ++lost;
    }
    return lost;
}

void TovrelStore::tightenDatabaseFilePermissions() const {
    for (const char* name : StorageLayout::kDatabaseSidecars) tightenPrivateFilePermissions(baseDirectory_ / name);
}

void TovrelStore::close() {
    // Until it commits, the pictures that a change on a worker has put in place are named by no row, and the prune
    // would take them; nor may the checkpoint cut the log under it.
    awaitChangeOnWorker();
    // A deleted picture must not wait on disk for the next launch once no undo can bring its clip back.
    const bool mayLeaveOrphans = prunesOrphanImages_ || !undoStack_->referencedImageFilenames().empty();
    undoStack_->clear();
    if (database_ && mayLeaveOrphans) pruneIgnoringFailure();
    logTruncator_.reset();
    try {
        checkpointWAL(WALCheckpointMode::truncate);
    } catch (const TovrelStoreError&) {
        // Nothing is lost: the next opening reads the log.
    }
    database_.reset();
    imageFiles_.reset();
    lock_.reset();
}

Database& TovrelStore::database() const {
    if (!database_) throw TovrelStoreError::statementFailed("SQLite error");
    return *database_;
}

const ImageFiles& TovrelStore::imageFiles() const {
    if (!imageFiles_) throw TovrelStoreError::statementFailed("Store is closed");
    return *imageFiles_;
}

std::filesystem::path TovrelStore::databaseURL() const {
    return baseDirectory_ / StorageLayout::kDatabaseFilename;
}

std::filesystem::path TovrelStore::imagesDirectory() const {
    return baseDirectory_ / StorageLayout::kImagesFolder;
}

std::filesystem::path TovrelStore::thumbnailsDirectory() const {
    return baseDirectory_ / StorageLayout::kThumbnailsFolder;
}

std::vector<ClipItem> TovrelStore::fetchAllItems(bool includeRichPayloads) const {
    return ClipRows::decodeAll(database().prepare(ClipRows::select(kNewestFirst, includeRichPayloads)));
}

ClipList TovrelStore::fetchClipList() const {
    return clipListOf(database());
}

ClipList TovrelStore::clipListOf(Database& database, const std::function<void(double)>& progress,
                                 std::size_t expectedCount) {
    constexpr std::size_t kRowsPerReport = 4096;
    std::vector<ClipRef> clips;
    clips.reserve(expectedCount);
    Statement rows = database.prepare(ClipRows::select(kNewestFirst, /*includeRichPayloads=*/false));
    while (rows.step()) {
        clips.push_back(makeClipRef(ClipRows::decode(rows)));
        if (progress && expectedCount > 0 && clips.size() % kRowsPerReport == 0) {
            progress(std::min(1.0, static_cast<double>(clips.size()) / static_cast<double>(expectedCount)));
        }
    }
    return makeClipList(std::move(clips));
}

std::vector<ClipItem> TovrelStore::fetchItems(Uuid inPinboard) const {
    const std::string sql =
        ClipRows::select("WHERE pinboard_id = ? ORDER BY pinboard_order NULLS LAST, created_at DESC");
    return ClipRows::decodeAll(database().prepare(sql, inPinboard));
}

std::optional<ClipItem> TovrelStore::fetchItem(Uuid id, bool includeRichPayloads) const {
    return ClipRows::decodeFirst(database().prepare(ClipRows::select("WHERE id = ?", includeRichPayloads), id));
}

std::optional<ClipRichPayload> TovrelStore::fetchRichPayload(Uuid id) const {
    if (!database_) throw TovrelStoreError::openFailed("Database is closed");
    Statement row = database_->prepare("SELECT rtf_data, html_string FROM clip_items WHERE id = ? LIMIT 1;", id);
    if (!row.step()) return std::nullopt;
    return ClipRichPayload{.rtfData = row.blob(0), .htmlString = row.text(1)};
}

std::vector<Pinboard> TovrelStore::fetchAllPinboards() const {
    return PinboardRows::all(database());
}

bool TovrelStore::hasItem(std::string_view withContentHash) const {
    return database().prepare("SELECT 1 FROM clip_items WHERE content_hash = ? LIMIT 1;", withContentHash).step();
}

bool TovrelStore::hasLiveImageReference(std::string_view imageFilename) const {
    if (!isValidImageFilename(imageFilename)) return false;
    // Newest first, because it is nearly always a recent clip that is asked for.
    const char* sql = "SELECT 1 FROM clip_items WHERE image_filename = ? COLLATE NOCASE ORDER BY rowid DESC LIMIT 1;";
    return database().prepare(sql, imageFilename).step();
}

bool TovrelStore::clipNamesImage(Uuid clipID, std::string_view imageFilename) const {
    if (!isValidImageFilename(imageFilename)) return false;
    const char* sql = "SELECT 1 FROM clip_items WHERE id = ? AND image_filename = ? COLLATE NOCASE;";
    return database().prepare(sql, clipID, imageFilename).step();
}

std::int32_t TovrelStore::schemaVersion() const {
    return StoreSchema::version(database());
}

void TovrelStore::upsertItem(const ClipItem& item) {
    upsertItems({&item, 1});
}

void TovrelStore::upsertItems(std::span<const ClipItem> items) {
    ClipRows::Writer writer(database());
    for (const ClipItem& item : items) writer.upsert(item);
}

void TovrelStore::upsertPinboard(const Pinboard& pinboard) {
    PinboardRows::upsert(database(), pinboard);
}

void TovrelStore::execute(const std::string& sql) {
    database().execute(sql);
}

void TovrelStore::inTransaction(const std::function<void()>& writes) {
    Transaction transaction(database());
    writes();
    transaction.commit();
}

void TovrelStore::tidyAfterRemovingClips() {
    wipeReplacedTextFromLog();
    pruneAfterCommit();
}

// secure_delete wipes the rows in the database, but the log keeps the pages as they were written until it is cut
// short: a clip deleted because it held a password, or a text edited to hide it, would stay readable there.
void TovrelStore::wipeReplacedTextFromLog() {
    if (!database_) return;
    bool isDone = false;
    try {
        database_->setBusyTimeout(std::chrono::milliseconds(0));  // a reader may hold the log for as long as it likes
        isDone = WALTruncator::tryTruncating(*database_);
    } catch (const TovrelStoreError&) {
        // Tried again below; closing the store checkpoints too.
    }
    database_->setBusyTimeout(kBusyTimeout);
    if (isDone) return;
    if (!logTruncator_) logTruncator_ = std::make_unique<WALTruncator>(databaseURL());
    logTruncator_->retry();
}

bool TovrelStore::isWipingLog() const {
    return logTruncator_ && logTruncator_->isPending();
}

void TovrelStore::checkpointWAL(WALCheckpointMode mode) {
    if (!database_) return;
    database_->run(mode == WALCheckpointMode::passive ? "PRAGMA wal_checkpoint(PASSIVE);"
                                                      : "PRAGMA wal_checkpoint(TRUNCATE);");
}

void TovrelStore::releaseCachedPages() {
    if (database_) database_->execute("PRAGMA shrink_memory;");
}

void TovrelStore::returnFreePages() {
    if (database_) returnFreePages(*database_);
}

void TovrelStore::returnFreePages(Database& database) {
    constexpr std::int64_t kIncrementalAutoVacuum = 2;
    constexpr std::int64_t kWorthReturningBytes = 4 << 20;
    try {
        const std::int64_t pageSize = database.queryInteger("PRAGMA page_size;").value_or(4096);
        const std::int64_t freePages = database.queryInteger("PRAGMA freelist_count;").value_or(0);
        const std::int64_t pages = database.queryInteger("PRAGMA page_count;").value_or(0);
        if (freePages * pageSize >= kWorthReturningBytes) {
            if (database.queryInteger("PRAGMA auto_vacuum;") == kIncrementalAutoVacuum) {
                database.execute("PRAGMA incremental_vacuum;");
            } else if (freePages * 2 >= pages) {
                // Rewrites what is still in use, which is no more than what was freed, and converts the file so that
                // later removals are given back a few pages at a time.
                database.execute("PRAGMA auto_vacuum=INCREMENTAL; VACUUM;");
            }
        }
        database.run("PRAGMA wal_checkpoint(TRUNCATE);");
        database.execute("PRAGMA shrink_memory;");
    } catch (const TovrelStoreError&) {
        // The pages stay free inside the file, and later changes use them.
    }
}

}  // namespace quellio
