/*
 * Carries out the user's changes to clips, from creating and editing to undoing and erasing. A
 * store change runs as a lambda inside tryStore or tryRemovingFromStore, which turn an exception
 * into a toast and false, and refuse while the whole history is being replaced. Afterwards the
 * touched clips, or the whole list, are read back so that the loaded state follows the store.
 * Rotation works in the background and keeps the turns still owed in pendingQuarterTurns; a large
 * undo or erase goes through a HistoryChange on a worker.
 */
#include <algorithm>
#include <stdexcept>
#include <utility>

#include <QImage>
#include <QTransform>

#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

constexpr const char* kClipNoLongerExists = "The clip no longer exists.";

struct RotatedImage {
    Bytes png;
    PixelSize size;
};

/// Editing a clip that was deleted meanwhile would drop what was typed without a word.
void requireStoredClip(const TovrelStore& store, Uuid id) {
    if (!store.fetchItem(id, /*includeRichPayloads=*/false)) throw std::runtime_error(kClipNoLongerExists);
}

/// Takes a worker a while for a large picture, which is decoded and turned at full size.
std::optional<RotatedImage> rotate90ClockwisePNG(const std::filesystem::path& file) {
    // Qt's y axis points down, so a positive angle turns clockwise.
    QImage rotated = decodeImageFile(file).transformed(QTransform().rotate(90));
    const PixelSize size{rotated.width(), rotated.height()};
    std::optional<Bytes> png = rotated.isNull() ? std::nullopt : encodePNG(std::move(rotated));
    if (!png) return std::nullopt;
    return RotatedImage{std::move(*png), size};
}

}  // namespace

bool AppModel::createManualItem(std::string text, std::optional<std::string> title) {
    if (text::isBlank(text)) return false;
    Uuid id;
    const auto create = [&] { id = store().createManualTextItem(text, title, activePinboardID()).id; };
    if (!tryStore("Failed to create item: ", create)) return false;
    // The clip has to be in the loaded list before it is selected, as loading also ends by
    // repairing the selection.
    reloadPinboardsAndClips({id});
    selectSingle(id);
    countFeature(UsageFeature::newItem);
    return true;
}

bool AppModel::renameItem(Uuid id, std::optional<std::string> title) {
    const auto rename = [&] {
        requireStoredClip(store(), id);
        store().renameItem(id, title);
    };
    if (!tryStore("Rename failed: ", rename)) return false;
    reloadPinboardsAndClips({id});
    return true;
}

bool AppModel::updateItemText(Uuid id, std::string newText) {
    const auto save = [&] {
        requireStoredClip(store(), id);
        store().updateItemText(id, newText);
    };
    if (!tryStore("Save failed: ", save)) {
        // A failed save reads the clip back too: if it was deleted meanwhile, this drops it from
        // the loaded list.
        reloadPinboardsAndClips({id});
        return false;
    }
    reloadPinboardsAndClips({id});
    countFeature(UsageFeature::editItem);
    return true;
}

void AppModel::rotateImageItem(Uuid id) {
    // One rotation per clip runs at a time. The first request raises the count from 0 to 1 and
    // starts it; two more during the work make it 3 and start nothing. Each saved turn takes one
    // off and starts the next until the count is 0, so three requests give three turns in a row.
    if (++state_->pendingQuarterTurns[id] == 1) startRotation(id);
}

void AppModel::startRotation(Uuid id) {
    const ClipRef clip = itemByID(id);
    const auto file = clip && clip->imageFilename ? store().imageURL(*clip->imageFilename) : std::nullopt;
    if (!file) {
        // Otherwise the count would stay above zero, and later requests would wait for a rotation
        // that is not running.
        state_->pendingQuarterTurns.erase(id);
        return showToast("Could not rotate image");
    }
    const auto finish = [this, id, turned = *clip->imageFilename](std::optional<RotatedImage> rotated) {
        // Looked up again, since the clip may have been deleted or given another picture during
        // the work. The restart below leaves the count alone, because the turn it stands for has
        // not been saved yet.
        const ClipRef now = itemByID(id);
        // An undo put another picture in place meanwhile: that one is what the user sees, and turns.
        if (now && rotated && now->imageFilename != turned) return startRotation(id);
        bool isSaved = false;
        if (!now || !rotated) {
            showToast("Could not rotate image");
        } else {
            const auto save = [&] { store().updateRotatedImage(id, rotated->png, rotated->size); };
            isSaved = tryRemovingFromStore("Image save failed: ", save);
            if (isSaved) reloadPinboardsAndClips({id});
            // The preview holds its own ClipRef, so it has to be pointed at the reloaded clip.
            if (previewingItem() && previewingItem()->id == id) setPreviewingItem(itemByID(id));
        }
        // The count goes down only after a save. A failure drops the turns still owed instead of
        // trying them.
        if (isSaved && --state_->pendingQuarterTurns[id] > 0) return startRotation(id);
        state_->pendingQuarterTurns.erase(id);
    };
    runInBackground(
        state_->rotations, [file = *file] { return rotate90ClockwisePNG(file); }, finish);
}

void AppModel::deleteSelectedItems() {
    std::set<Uuid> ids(selectedItemIDs().begin(), selectedItemIDs().end());
    if (const ClipRef primary = primarySelectedItem(); primary && ids.empty()) ids.insert(primary->id);
    deleteItems(std::move(ids));
}

void AppModel::deleteItems(std::set<Uuid> ids) {
    if (ids.empty() || !tryRemovingFromStore("Delete failed: ", [&] { store().deleteItems(ids); })) return;
    purgeExports();
    // The deleted ids are no longer found in the store, which is how the reload knows to take them
    // off the list.
    reloadPinboardsAndClips({ids.begin(), ids.end()});
}

void AppModel::undoLastStoreAction() {
    if (refuseWhileHistoryChanges()) return;
    std::vector<std::pair<Uuid, ClipRef>> restored;  // with each clip as it is before the undo
    std::shared_ptr<HistoryChange> large;
    bool wasUndone = false;
    const auto undo = [&] {
        // Gathered before the undo, after which the next undo is a different one and the loaded
        // clips are replaced.
        for (const Uuid id : store().clipsTheNextUndoRestores()) restored.emplace_back(id, itemByID(id));
        // An import undone brings a whole history back, which is written and read on a worker.
        large = store().beginLargeUndo();
        // A large undo has only begun here, and the short circuit keeps the ordinary undo from
        // running as well.
        wasUndone = large || store().undo();
    };
    if (!tryRemovingFromStore("Undo failed: ", undo) || !wasUndone) return;
    if (large) {
        showToast("Undoing…");
        return runHistoryChange(std::move(large), [this, restored](std::exception_ptr failure) {
            if (!failure) {
                selectRestored(restored);
                return showToast("Undone");
            }
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                showToast(toldFailure(kCaptureLog, "Undo failed: ", error));
            }
        });
    }
    reload();
    selectRestored(restored);
    returnFreedMemoryOnceViewsFollow();
    showToast("Undone");
}

void AppModel::eraseUnpinnedHistory() {
    const auto erased = [this](std::size_t count) {
        showToast(text::concat("Erased ", count, " history item", count == 1 ? "" : "s", " (Pinboards kept)"));
    };
    const auto isUnpinned = [](const ClipRef& clip) { return !clip->isPinned(); };
    // count_if gives a signed number, which cmp_greater_equal compares by value whatever the
    // signedness of the limit. During another history change this path is skipped, and
    // tryRemovingFromStore below shows the refusal.
    if (!isChangingHistory() &&
        std::cmp_greater_equal(std::ranges::count_if(*items(), isUnpinned), kManyClipsToRemove)) {
        return removeOnWorker(&TovrelStore::beginErase, "Erase failed: ", [erased](const HistoryChange& change) {
            erased(change.removedCount());
        });
    }
    std::size_t count = 0;
    if (!tryRemovingFromStore("Erase failed: ", [&] { count = store().eraseUnpinnedHistory(); })) return;
    purgeExports();
    reload();
    erased(count);
}

}  // namespace quellio
