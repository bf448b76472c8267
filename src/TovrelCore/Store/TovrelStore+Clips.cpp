/*
 * Adds, edits and deletes single clips. Captures, recognized text and image sizes are written
 * directly, while manual clips, edits, rotations and deletions go through `commitUndoable` with a
 * record of the clips as they were. That record has to be filled before the write, since the old
 * state is read from the database. Cleaning up replaced text and unused images follows the commit.
 */
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/TypedText.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {

ClipItem TovrelStore::saveCapturedItem(const ClipItem& item) {
    if (item.imageFilename) requireValidImageFilename(*item.imageFilename);
    // The index on the hash is not unique, so several clips may share one; the newest is taken.
    const std::string latestWithHash = ClipRows::select("WHERE content_hash = ? ORDER BY created_at DESC LIMIT 1");
    std::optional<ClipItem> stored = ClipRows::decodeFirst(database().prepare(latestWithHash, item.contentHash));
    if (!stored) {
        upsertItem(item);
        return item;
    }
    // The stored clip keeps its id, title and pinboard and takes the new date, so a repeated copy
    // moves it up instead of adding a second clip.
    stored->createdAt = item.createdAt;
    if (!stored->ocrText) stored->ocrText = item.ocrText;
    // The same picture copied from another file is that file now: the card names it, and Open and a paste reach it.
    // A picture's text only names where it came from.
    if (!item.filePaths.empty()) {
        stored->filePaths = item.filePaths;
        if (stored->kind == ClipKind::image) stored->plainText = item.plainText;
    }
    // A picture that was lost comes back with the same bytes.
    if (!stored->imageFilename && item.imageFilename) {
        stored->imageFilename = item.imageFilename;
        stored->imageSize = item.imageSize;
    }
    upsertItem(*stored);
    return std::move(*stored);
}

void TovrelStore::updateItemOCRText(Uuid id, std::string_view ocrText) {
    database().run("UPDATE clip_items SET ocr_text = ? WHERE id = ?;", ocrText, id);
}

void TovrelStore::updateItemImageSize(Uuid id, PixelSize newSize) {
    std::optional<ClipItem> item = fetchItem(id);
    if (!item) return;
    item->imageSize = newSize;
    upsertItem(*item);
}

ClipItem TovrelStore::createManualTextItem(std::string_view text, std::optional<std::string> title,
                                           std::optional<Uuid> pinboardID, Date createdAt) {
    ClipItem item = clipFromTypedText(text);
    item.customTitle = std::move(title);
    item.createdAt = createdAt;
    item.pinboardID = pinboardID;
    if (pinboardID) item.pinboardOrder = ClipRows::nextPinboardOrder(database(), *pinboardID);
    // The empty state records that the clip did not exist before.
    commitUndoable({.items = {{item.id, std::nullopt}}}, [&] { upsertItem(item); });
    return item;
}

void TovrelStore::renameItem(Uuid id, const std::optional<std::string>& title) {
    // A title of blanks trims to nothing and is stored as no title.
    const std::string trimmed(text::trimmed(title.value_or("")));
    editItems({id},
              [&](ClipItem& item) { item.customTitle = trimmed.empty() ? std::nullopt : std::optional(trimmed); });
    wipeReplacedTextFromLog();
}

void TovrelStore::updateItemText(Uuid id, std::string_view newText) {
    editItems({id}, [&](ClipItem& item) { replaceTextOfClip(item, newText); });
    wipeReplacedTextFromLog();
}

std::optional<ClipItem> TovrelStore::updateRotatedImage(Uuid id, std::string_view newPNGData, PixelSize newSize) {
    const std::optional<ClipItem> before = fetchItem(id);
    if (!before) return std::nullopt;

    ClipItem rotated = *before;
    rotated.contentHash = ClipItem::computeHash(ClipKind::image, newPNGData);
    // The file is written before the row that names it. Its name comes from the new hash, so the
    // old picture is not overwritten and the undo record can still refer to it.
    rotated.imageFilename = saveImageDataIfAbsent(newPNGData, imageFilenameForContentHash(rotated.contentHash));
    rotated.imageSize = newSize;
    commitUndoable({.items = {{id, before}}}, [&] { upsertItem(rotated); });
    // A failure here is thrown marked as committed, so the caller can tell that the rotation
    // itself is stored.
    pruneAfterCommit();
    return rotated;
}

void TovrelStore::deleteItems(const std::set<Uuid>& ids) {
    UndoRecord before;
    for (const Uuid id : ids) {
        // Ids without a clip are left out, and when none is found no undo step is made.
        if (std::optional<ClipItem> item = fetchItem(id)) before.items.emplace(id, std::move(item));
    }
    if (before.empty()) return;
    commitUndoable(std::move(before), [&] {
        for (const Uuid id : ids) ClipRows::remove(database(), id);
    });
    tidyAfterRemovingClips();
}

void TovrelStore::editItems(const std::vector<Uuid>& ids, const std::function<void(ClipItem&)>& edit) {
    UndoRecord before;
    std::vector<ClipItem> edited;
    // Each clip is read and edited in memory before the first write, so an `edit` that throws
    // leaves the database unchanged. An id listed twice is read unedited both times, and the
    // record keeps one entry for it.
    for (const Uuid id : ids) {
        std::optional<ClipItem> item = fetchItem(id);
        if (!item) continue;
        // Stores a copy, which must be taken before `edit` changes the clip.
        before.items.emplace(id, item);
        edit(*item);
        edited.push_back(std::move(*item));
    }
    if (!edited.empty()) commitUndoable(std::move(before), [&] { upsertItems(edited); });
}

}  // namespace quellio
