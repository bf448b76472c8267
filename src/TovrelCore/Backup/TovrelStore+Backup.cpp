/*
 * Exports the history as a backup document and replaces it with one. An export gathers clips,
 * pinboards and image bytes into a TovrelSnapshot, either through the store or on a separate
 * read-only connection. An import stages the document first; beginImport then wraps the staged
 * backup in a HistoryChange, whose import method records the old state for undo, moves the images
 * in and swaps the rows in one transaction. Encrypted backups take the same paths, with the
 * envelope added or removed at the edge.
 */
#include <algorithm>

#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Backup/StagedBackup.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/Transaction.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoRecord.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {
namespace {

/// Names that differ only in case and hold the same bytes are exported once, under the name of the newest clip.
ImageAssets readReferencedImages(const std::vector<ClipItem>& items, const ImageFiles& images) {
    ImageAssets assets;
    std::map<std::string, std::vector<std::string>> spellings;
    for (const ClipItem& item : items) {
        if (!item.imageFilename || assets.contains(*item.imageFilename)) continue;
        const std::string& name = *item.imageFilename;
        assets[name] = images.readImage(name);
        spellings[text::lowercased(name)].push_back(name);
    }
    // With clips naming "A.png" and then "a.png", the group "a.png" holds both in that order.
    // Equal bytes leave only "A.png" in the assets, while the older clip keeps its own spelling.
    // If one spelling has other bytes, the whole group stays.
    for (const auto& [lowercased, names] : spellings) {
        const auto others = std::span(names).subspan(1);
        const Bytes& first = assets[names.front()];
        if (!std::ranges::all_of(others, [&](const std::string& name) { return assets[name] == first; })) continue;
        for (const std::string& name : others) assets.erase(name);
    }
    return assets;
}

// Maps each ID to its row as it is now, or to an empty state if only `incoming` has it. With A and
// B current and B and C incoming, A and B keep their current rows and C is empty, which tells undo
// that C was not there.
template <typename Row>
std::map<Uuid, UndoState<Row>> statesBefore(std::vector<Row> current, const std::vector<Row>& incoming = {}) {
    std::map<Uuid, UndoState<Row>> states;
    // The ID is copied for the key, because the row that holds it is moved away in the same call.
    for (Row& row : current) states.emplace(Uuid(row.id), std::move(row));
    for (const Row& row : incoming) states.try_emplace(row.id);
    return states;
}

/// The clips of the staged backup that the store does not hold yet.
std::vector<Uuid> addedItemIDs(Database& database) {
    // Must run before the old clips are deleted, or every staged clip would count as added.
    std::vector<Uuid> ids;
    Statement rows =
        database.prepare("SELECT id FROM staged.clip_items WHERE id NOT IN (SELECT id FROM main.clip_items);");
    while (rows.step()) {
        const std::optional<Uuid> id = Uuid::parse(rows.text(0).value_or(""));
        if (!id) throw TovrelStoreError::invalidSnapshot("Invalid item ID");
        ids.push_back(*id);
    }
    return ids;
}

/// The statement that copies the staged clips. Where both tables have the same columns, SQLite copies their records
/// and index entries as they are instead of decoding and encoding each clip, which takes a fraction of the time.
std::string copyStagedClipsSQL(Database& database) {
    const char* columnsOf = "SELECT name FROM pragma_table_info('clip_items', ?) ORDER BY cid;";
    std::vector<std::string> main;
    std::vector<std::string> staged;
    for (auto [schema, names] : {std::pair{"main", &main}, {"staged", &staged}}) {
        Statement columns = database.prepare(columnsOf, std::string_view(schema));
        while (columns.step()) names->push_back(columns.text(0).value_or(""));
    }
    // The order counts as well as the names, since SELECT * copies by position. ALTER TABLE adds
    // columns at the end, so an altered table can hold the same columns in another order; the copy
    // then names them.
    if (main == staged) return "INSERT INTO main.clip_items SELECT * FROM staged.clip_items;";
    const std::string columns = text::joined(ClipRows::kColumns, ", ");
    return "INSERT INTO main.clip_items (" + columns + ") SELECT " + columns + " FROM staged.clip_items;";
}

/// Detaches the staged backup's database, whose file goes after it.
struct StagedAttachment {
    Database& database;

    ~StagedAttachment() {
        // A destructor that throws ends the program, so a failed detach is swallowed here.
        try {
            database.execute("DETACH DATABASE staged;");
        } catch (const TovrelStoreError&) {
            // It goes with the connection.
        }
    }
};

}  // namespace

TovrelSnapshot TovrelStore::exportSnapshot() const {
    TovrelSnapshot snapshot{.items = fetchAllItems(), .pinboards = fetchAllPinboards(), .exportedAt = Date::now()};
    snapshot.imageAssets = readReferencedImages(snapshot.items, imageFiles());
    return snapshot;
}

Bytes TovrelStore::exportBackupData() const {
    return exportSnapshot().toJson();
}

std::function<Bytes()> TovrelStore::backupDataExport() const {
    // Captures values and not the store, so the function can run on another thread without
    // touching the store's connection.
    return [database = databaseURL(), images = imageFiles()] {
        Database connection(database.string(), Database::Access::readOnly);
        connection.setCheckpointsOnClose(false);  // the store's connection checkpoints when it closes
        TovrelSnapshot snapshot;
        connection.execute("BEGIN;");  // both tables as they stood at one moment
        // Newest first, as readReferencedImages needs to keep the newest clip's spelling.
        snapshot.items = ClipRows::decodeAll(connection.prepare(ClipRows::select("ORDER BY created_at DESC")));
        snapshot.pinboards = PinboardRows::all(connection);
        // Ends the read before the images are loaded, so that slow file reads do not hold the
        // database's snapshot open.
        connection.execute("COMMIT;");
        snapshot.exportedAt = Date::now();
        snapshot.imageAssets = readReferencedImages(snapshot.items, images);
        return snapshot.toJson();
    };
}

Bytes TovrelStore::exportEncryptedBackupData(std::string_view passphrase, std::uint32_t iterations) const {
    return EncryptedBackupEnvelope::encrypt(exportBackupData(), passphrase, iterations);
}

void TovrelStore::importBackupData(std::string_view document) {
    if (EncryptedBackupEnvelope::isEncryptedBackup(document)) {
        throw EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired);
    }
    imageFiles().validate();
    MemorySource source(document);
    importStagedBackup(stageBackup(source, baseDirectory_));
}

void TovrelStore::importStagedBackup(const StagedBackup& staged) {
    runHere(beginImport(staged));
}

std::shared_ptr<HistoryChange> TovrelStore::beginImport(const StagedBackup& staged) {
    if (isChangingOnWorker()) throw TovrelStoreError::statementFailed("Another change of the history is under way");
    imageFiles().validate();
    std::shared_ptr<HistoryChange> change(new HistoryChange(HistoryChange::Kind::import, databaseURL(), imageFiles()));
    // The copy shares ownership of the scratch files, so they outlast the caller's own `staged`
    // for as long as the change needs them.
    change->staged_ = staged;
    // The record that the import pushes makes room for itself by dropping the oldest, whose images may then go.
    change->keptForUndo_ = undoStack_->referencedImageFilenames(undoStack_->isFull() ? 1 : 0);
    startChange(change);
    return change;
}

void HistoryChange::import(Database& database, const std::function<void(double)>& progress) {
    const StagedBackup& staged = *staged_;
    images_.validate();
    database.run("ATTACH DATABASE ? AS staged;", staged.database.string());
    {
        // Declared first so that it is destroyed last: SQLite cannot detach a database that an
        // open transaction still uses.
        const StagedAttachment attachment{database};
        *record_ = UndoRecord{.pinboards = statesBefore(PinboardRows::all(database), staged.pinboards),
                              .items = statesBefore(ClipRows::decodeAll(database.prepare(
                                  ClipRows::select("ORDER BY created_at DESC", /*includeRichPayloads=*/true)))),
                              .addedItems = addedItemIDs(database)};
        progress(0.15);
        const std::string copy = copyStagedClipsSQL(database);
        StagedFiles images;
        // The files go in before the rows that name them. If a later step throws before `keep`,
        // `images` takes them out again.
        moveStagedImages(staged, images_, images);
        progress(0.3);
        // The pinboards that the clips name were checked when the backup was read.
        const ForeignKeyChecksOff unchecked(database);
        Transaction transaction(database);
        // The copy is a plain INSERT, and a staged clip may have the ID of a current one, so the
        // old rows go first.
        database.execute("DELETE FROM main.clip_items; DELETE FROM main.pinboards;");
        for (const Pinboard& pinboard : staged.pinboards) PinboardRows::upsert(database, pinboard);
        database.execute(copy);
        transaction.commit();
        isCommitted_ = true;
        // Only after the commit: kept earlier, the files would stay behind with no rows if the
        // commit failed.
        images.keep();
    }
    // The replaced clips' images must stay on disk, or undo would bring back clips without them.
    for (const auto& [id, state] : record_->items) {
        if (state && state->imageFilename) keptForUndo_.push_back(*state->imageFilename);
    }
}

void TovrelStore::importEncryptedBackupData(std::string_view envelope, std::string_view passphrase) {
    // The decrypted bytes are checked like any other document, so an envelope inside an envelope
    // ends in `passphraseRequired`.
    importBackupData(EncryptedBackupEnvelope::decrypt(envelope, passphrase));
}

}  // namespace quellio
