/*
 * Checks a snapshot before import and works out, for each image that an item names, whether its
 * bytes come from the document or from the images folder. The `add` calls judge what can be judged
 * alone and collect IDs and names. `finish` settles what needs the whole document, so it must come
 * last, while items may arrive before the pinboards and images they refer to. The first fault ends
 * the check with an exception.
 */
#include "TovrelCore/Backup/SnapshotValidation.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

[[noreturn]] void refuse(std::string finding) {
    throw TovrelStoreError::invalidSnapshot(std::move(finding));
}

/// File names, looked up as a file system that ignores case would: a backup may come from one.
class NameIndex {
public:
    explicit NameIndex(std::string ambiguityFinding) : ambiguityFinding_(std::move(ambiguityFinding)) {}

    void add(const std::string& name) { spellings_[text::lowercased(name)].push_back(name); }

    /// The name itself, else its only other spelling.
    std::optional<std::string> find(const std::string& name) const {
        // With `A.png` and `a.png` both present, `a.png` finds itself but `A.PNG` is refused as
        // ambiguous. With `A.png` alone, `a.png` finds `A.png`.
        const auto group = spellings_.find(text::lowercased(name));
        if (group == spellings_.end()) return std::nullopt;
        const std::vector<std::string>& spellings = group->second;
        if (std::ranges::find(spellings, name) != spellings.end()) return name;
        if (spellings.size() > 1) refuse(ambiguityFinding_ + name);
        return spellings.front();
    }

private:
    std::string ambiguityFinding_;
    std::map<std::string, std::vector<std::string>> spellings_;
};

}  // namespace

class SnapshotChecker::ImageLocator {
public:
    explicit ImageLocator(const ImageFiles& images) : images_(images) {}

    void add(const std::string& name) {
        requireValidImageFilename(name);
        inDocument_.add(name);
    }

    // The document wins over the folder, which is not even consulted when the document has the
    // name.
    ImageSource locate(const std::string& name) {
        if (const auto found = inDocument_.find(name)) return {.place = ImageSource::Place::document, .name = *found};
        const std::optional<std::string> found = inFolder().find(name);
        const auto file = found ? images_.imageURL(*found) : std::nullopt;
        // A name found in the folder's listing must also be readable now. `refuse` does not
        // return, so `found` holds a value below.
        if (!file || ::access(file->c_str(), R_OK) != 0) refuse("Missing image asset bytes for " + name);
        return {.place = ImageSource::Place::imagesFolder, .name = *found};
    }

private:
    // The folder is listed at first need and the listing kept, so a document that carries all its
    // images costs none, and files added later go unseen.
    const NameIndex& inFolder() {
        if (!inFolder_) {
            inFolder_.emplace("Ambiguous on-disk image asset match for ");
            for (const std::string& name : images_.imageNames()) inFolder_->add(name);
        }
        return *inFolder_;
    }

    const ImageFiles& images_;
    NameIndex inDocument_{"Ambiguous case-insensitive image asset match for "};
    std::optional<NameIndex> inFolder_;
};

SnapshotChecker::SnapshotChecker(const ImageFiles& images) : images_(std::make_unique<ImageLocator>(images)) {}

SnapshotChecker::~SnapshotChecker() = default;

void SnapshotChecker::addPinboard(const Pinboard& pinboard) {
    if (!pinboardIDs_.insert(pinboard.id).second) refuse("Duplicate pinboard ID " + pinboard.id.string());
    if (!std::in_range<std::int32_t>(pinboard.sortOrder)) refuse("Pinboard sortOrder out of Int32 range");
}

void SnapshotChecker::addImage(const std::string& name) {
    images_->add(name);
}

void SnapshotChecker::addItem(const ClipItem& item) {
    itemIDs_.push_back(item.id);
    // Only noted here, as the pinboard itself may not have been added yet.
    if (item.pinboardID) referencedPinboardIDs_.insert(*item.pinboardID);
    // An absent order is tested as 0 and passes.
    if (!std::in_range<std::int32_t>(item.pinboardOrder.value_or(0))) refuse("Item pinboardOrder out of Int32 range");
    if (item.imageSize && !item.imageSize->isStorable()) refuse("Item imageSize out of valid Int32 bounds");
    if (item.imageFilename) {
        requireValidImageFilename(*item.imageFilename);
        // A set, so an image shared by several items is located once.
        itemImageNames_.insert(*item.imageFilename);
    }
}

std::map<std::string, ImageSource> SnapshotChecker::finish() {
    // Sorting puts equal IDs side by side, so a single pass over neighbours finds a repeat.
    std::ranges::sort(itemIDs_);
    if (const auto twice = std::ranges::adjacent_find(itemIDs_); twice != itemIDs_.end()) {
        refuse("Duplicate item ID " + twice->string());
    }
    for (const Uuid id : referencedPinboardIDs_) {
        if (!pinboardIDs_.contains(id)) refuse("Item references missing pinboard " + id.string());
    }
    std::map<std::string, ImageSource> sources;
    // The key is the item's spelling and the source holds the one that was found: an item's
    // `A.PNG` may map to `a.png`.
    for (const std::string& name : itemImageNames_) sources[name] = images_->locate(name);
    return sources;
}

// Feeds a snapshot already in memory through the same checker. An image that no item names has
// only its filename checked and does not appear in the result.
std::map<std::string, ImageSource> validateSnapshotForImport(const TovrelSnapshot& snapshot, const ImageFiles& images) {
    SnapshotChecker checker(images);
    for (const Pinboard& pinboard : snapshot.pinboards) checker.addPinboard(pinboard);
    for (const auto& [name, bytes] : snapshot.imageAssets) checker.addImage(name);
    for (const ClipItem& item : snapshot.items) checker.addItem(item);
    return checker.finish();
}

}  // namespace quellio
