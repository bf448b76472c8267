/*
 * Finds, lists, reads and prunes the image files of a store and writes their thumbnails. Paths are
 * built on a pinned folder, which first confirms that it is still the directory it was when
 * opened. The optional lookups answer an unusable name with nothing, and the required ones build
 * on them and throw instead. Names are compared in lower case, so a difference in case alone never
 * makes a file look unused or missing. Pruning takes the images first and the thumbnails second,
 * and reports a failed removal only after both.
 */
#include "TovrelCore/Store/ImageFiles.h"

#include <unistd.h>

#include <unordered_set>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

// Both `add` and `contains` must lower the case, or lookups would miss: after adding "AB.png",
// asking for "ab.PNG" finds it.
class CaseInsensitiveNames {
public:
    void add(const std::vector<std::string>& names) {
        for (const std::string& name : names) lowercased_.insert(text::lowercased(name));
    }
    bool contains(const std::string& name) const { return lowercased_.contains(text::lowercased(name)); }

private:
    std::unordered_set<std::string> lowercased_;
};

/// Removes files one after another, and remembers the first that would not go.
class Sweep {
public:
    void remove(const std::filesystem::path& file) {
        // Any failed unlink counts, even that of a file which vanished after the listing. Only the
        // first is kept, and the sweep goes on to the next file.
        if (::unlink(file.c_str()) == 0) {
            ++removedCount_;
        } else if (!firstFailure_) {
            firstFailure_ = withSystemError("Could not remove " + file.filename().native());
        }
    }

    void throwFirstFailure() const {
        if (firstFailure_) throw TovrelStoreError::cleanupFailed(*firstFailure_);
    }

    std::size_t removedCount() const { return removedCount_; }

private:
    std::size_t removedCount_ = 0;
    std::optional<std::string> firstFailure_;
};

std::vector<ListedFile> filesIn(const std::filesystem::path& folder) {
    std::optional<std::vector<ListedFile>> files = listRegularFiles(folder);
    // A failed listing must not pass for an empty folder: `missingImages` would then report every
    // name as missing.
    if (!files) throw TovrelStoreError::cleanupFailed(withSystemError("Could not list " + folder.filename().native()));
    return std::move(*files);
}

// The name is appended as it stands, so callers must have checked or derived it first; one with
// ".." in it would lead out of the folder. A store error, such as a replaced folder, becomes an
// empty result, while other exceptions pass through.
std::optional<std::filesystem::path> safeLocation(const PinnedDirectory& folder, std::string_view name) {
    try {
        std::filesystem::path file = folder.validatedPath() / name;
        rejectSymbolicLink(file);
        return file;
    } catch (const TovrelStoreError&) {
        return std::nullopt;
    }
}

void sweepThumbnails(const std::filesystem::path& folder, const CaseInsensitiveNames& live, Sweep& sweep,
                     const std::function<bool(const std::string&)>& spares) {
    for (const ListedFile& file : filesIn(folder)) {
        // A file whose name does not lead back to an image is left alone.
        const std::optional<std::string> imageName = imageFilenameFromThumbnail(file.name);
        // `spares` may be an empty function, and calling that would throw, hence the test before
        // the call. It is asked last, only about files that would otherwise go.
        if (imageName && !live.contains(*imageName) && !(spares && spares(*imageName))) {
            sweep.remove(folder / file.name);
        }
    }
}

}  // namespace

// Pinning creates a folder that is missing, so constructing this object can write to the disk and
// can throw.
ImageFiles::ImageFiles(const std::filesystem::path& baseDirectory)
    : images_(baseDirectory / StorageLayout::kImagesFolder),
      thumbnails_(baseDirectory / StorageLayout::kThumbnailsFolder) {}

std::optional<std::filesystem::path> ImageFiles::imageURL(std::string_view name) const {
    return isValidImageFilename(name) ? safeLocation(images_, name) : std::nullopt;
}

std::optional<std::filesystem::path> ImageFiles::thumbnailURL(std::string_view imageName) const {
    const std::optional<std::string> name = thumbnailFilename(imageName);
    return name ? safeLocation(thumbnails_, *name) : std::nullopt;
}

std::filesystem::path ImageFiles::requiredImageURL(const std::string& name) const {
    std::optional<std::filesystem::path> file = imageURL(name);
    if (!file) throw TovrelStoreError::invalidImageFilename(name);
    return std::move(*file);
}

Bytes ImageFiles::readImage(const std::string& name) const {
    std::optional<Bytes> bytes = readRegularFile(requiredImageURL(name));
    if (!bytes) throw TovrelStoreError::unreadableImageAsset(name);
    return std::move(*bytes);
}

std::vector<std::string> ImageFiles::imageNames() const {
    std::vector<std::string> names;
    for (ListedFile& file : filesIn(images_.validatedPath())) {
        // Files with other names are passed over, and so `prune`, which works from this list,
        // never removes them.
        if (isValidImageFilename(file.name)) names.push_back(std::move(file.name));
    }
    return names;
}

// Lists the folder once instead of looking for each file. The result keeps the spelling it was
// given: an exact duplicate appears once, but "A.png" and "a.png", if both are missing, are two
// entries.
std::set<std::string> ImageFiles::missingImages(const std::vector<std::string>& names) const {
    CaseInsensitiveNames present;
    present.add(imageNames());
    std::set<std::string> missing;
    for (const std::string& name : names) {
        if (!present.contains(name)) missing.insert(name);
    }
    return missing;
}

std::filesystem::path ImageFiles::saveThumbnail(std::string_view data, const std::string& imageName) const {
    requireValidImageFilename(imageName);
    // `value()` relies on the check above: it throws `std::bad_optional_access` if there is no
    // thumbnail name.
    std::filesystem::path file = thumbnails_.validatedPath() / thumbnailFilename(imageName).value();
    writePrivateAtomicFile(data, file, "thumbnail");
    return file;
}

void ImageFiles::tightenExistingImagePermissions() const {
    try {
        const std::filesystem::path& folder = images_.validatedPath();
        for (const std::string& name : imageNames()) tightenPrivateFilePermissions(folder / name);
    } catch (const TovrelStoreError&) {
        // Every later use of the folder reports the same problem.
    }
}

// With "a" live, "b" undoable and images and thumbnails of "a", "b" and "c" on disk, this removes
// the image of "c" and the thumbnails of "b" and "c", and returns 3.
std::size_t ImageFiles::prune(const std::vector<std::string>& liveNames, const std::vector<std::string>& undoNames,
                              const std::function<bool(const std::string&)>& spares) const {
    CaseInsensitiveNames live;
    live.add(liveNames);
    CaseInsensitiveNames undoable;
    undoable.add(undoNames);

    Sweep sweep;
    const std::filesystem::path& folder = images_.validatedPath();
    // The list is complete before `spares` is first asked. An image that is saved meanwhile is
    // therefore either not in the list or already known to `spares`, provided its name is recorded
    // before the file appears.
    for (const std::string& name : imageNames()) {
        if (!live.contains(name) && !undoable.contains(name) && !(spares && spares(name))) {
            sweep.remove(folder / name);
        }
    }
    try {
        if (!thumbnails_.isMissing()) sweepThumbnails(thumbnails_.validatedPath(), live, sweep, spares);
    } catch (const TovrelStoreError&) {
        // A failed removal among the images came first, so it takes precedence over the trouble
        // with the thumbnails; without one, that trouble is thrown on.
        sweep.throwFirstFailure();
        throw;
    }
    sweep.throwFirstFailure();
    return sweep.removedCount();
}

}  // namespace quellio
