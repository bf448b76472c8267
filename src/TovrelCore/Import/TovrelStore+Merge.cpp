/*
 * Merges imported pinboards and items, with their images, into the store and leaves rows whose id
 * is already stored as they are. mergeImportedPinboards sorts the input into new and known rows
 * and checks what the new items refer to before it writes anything. Image files come next, and the
 * rows follow inside commitUndoable. The set of pinboard ids ties the steps together: it starts
 * with the stored ids and takes in the new ones before the items are checked. Files written on the
 * way are collected in a StagedFiles, which is told to keep them once the commit has returned.
 */
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PinboardRows.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {
namespace {

template <typename Row>
struct IncomingRows {
    std::vector<Row> added;
    std::size_t alreadyPresent = 0;
};

/// Of several rows with one id, only the first counts.
template <typename Row>
IncomingRows<Row> sortOut(const std::vector<Row>& rows, const std::function<bool(Uuid)>& isStored) {
    // With ids A, A, B and only B stored, this gives one added row and alreadyPresent = 1; the
    // second A appears in neither count.
    IncomingRows<Row> incoming;
    std::set<Uuid> seen;
    for (const Row& row : rows) {
        if (!seen.insert(row.id).second) continue;
        if (isStored(row.id)) {
            ++incoming.alreadyPresent;
        } else {
            incoming.added.push_back(row);
        }
    }
    return incoming;
}

// When inspectPath yields no value, the image counts as absent.
bool exists(const ImageFiles& images, const std::string& name) {
    return inspectPath(images.requiredImageURL(name)).value_or(PathKind::absent) != PathKind::absent;
}

void checkReferences(const ClipItem& item, const std::set<Uuid>& pinboardIDs, const ImageAssets& assets,
                     const ImageFiles& images) {
    if (item.pinboardID && !pinboardIDs.contains(*item.pinboardID)) {
        throw TovrelStoreError::invalidSnapshot("Imported item references unknown pinboard " +
                                                item.pinboardID->string());
    }
    // The image may be on disk already or come with the import; one of the two is enough.
    if (item.imageFilename && !exists(images, *item.imageFilename) && !assets.contains(*item.imageFilename)) {
        throw TovrelStoreError::unreadableImageAsset(*item.imageFilename);
    }
}

void writeImages(const std::vector<ClipItem>& items, const ImageAssets& assets, const ImageFiles& images,
                 StagedFiles& created) {
    // Assets that no new item names are skipped, so items that were sorted out bring no files with
    // them.
    std::set<std::string> usedNames;
    for (const ClipItem& item : items) {
        if (item.imageFilename) usedNames.insert(*item.imageFilename);
    }
    for (const auto& [name, bytes] : assets) {
        if (!usedNames.contains(name)) continue;
        if (!exists(images, name)) {
            const std::filesystem::path file = images.requiredImageURL(name);
            writePrivateNewFile(bytes, file, "image");
            // Only files written here are added, so an image that was there before is not tracked
            // as ours.
            created.add(file);
        } else if (images.readImage(name) != bytes) {
            throw TovrelStoreError::invalidSnapshot("Image filename collision with differing bytes: " + name);
        }
    }
}

/// Everything goes after what is there already, whatever order it came with.
void appendRows(Database& database, std::vector<Pinboard>& pinboards, std::vector<ClipItem>& items) {
    // Pinboards go in before the items, which may refer to them. The start is read once and
    // counted up: from 5, three pinboards get 5, 6 and 7.
    for (std::int64_t sortOrder = PinboardRows::nextSortOrder(database); Pinboard & pinboard : pinboards) {
        pinboard.sortOrder = sortOrder++;
        PinboardRows::upsert(database, pinboard);
    }
    ClipRows::Writer writer(database);
    for (ClipItem& item : items) {
        // Asked again for each item, after the one before it was written, because items may belong
        // to different pinboards.
        if (item.pinboardID) item.pinboardOrder = ClipRows::nextPinboardOrder(database, *item.pinboardID);
        writer.upsert(item);
    }
}

}  // namespace

TovrelStore::PinboardMergeCounts TovrelStore::mergeImportedPinboards(const std::vector<Pinboard>& pinboards,
                                                                     const std::vector<ClipItem>& items,
                                                                     const ImageAssets& imageAssets) {
    imageFiles().validate();
    for (const auto& [name, bytes] : imageAssets) requireValidImageFilename(name);

    std::set<Uuid> pinboardIDs;
    for (const Pinboard& stored : fetchAllPinboards()) pinboardIDs.insert(stored.id);
    auto newPinboards = sortOut(pinboards, [&](Uuid id) { return pinboardIDs.contains(id); });
    auto newItems =
        sortOut(items, [this](Uuid id) { return fetchItem(id, /*includeRichPayloads=*/false).has_value(); });

    UndoRecord before;
    for (const Pinboard& pinboard : newPinboards.added) {
        // This must come after sortOut, whose test reads the same set; earlier, each new pinboard
        // would count as stored.
        pinboardIDs.insert(pinboard.id);
        before.pinboards.try_emplace(pinboard.id);
    }
    for (const ClipItem& item : newItems.added) {
        checkReferences(item, pinboardIDs, imageAssets, imageFiles());
        // Each new id gets a default-constructed entry, as no row with that id is stored at this
        // point.
        before.items.try_emplace(item.id);
    }

    StagedFiles created;
    writeImages(newItems.added, imageAssets, imageFiles(), created);
    commitUndoable(std::move(before), [&] { appendRows(database(), newPinboards.added, newItems.added); });
    // Reached only if the commit did not throw.
    created.keep();
    return {.pinboardsAdded = newPinboards.added.size(),
            .pinboardsExisting = newPinboards.alreadyPresent,
            .itemsImported = newItems.added.size(),
            .itemsAlreadyPresent = newItems.alreadyPresent};
}

}  // namespace quellio
