#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Store/PinnedDirectory.h"

namespace quellio {

/// The Images and Thumbnails folders of an open store. It knows nothing of clips: the store says which names are in
/// use.
class ImageFiles {
public:
    explicit ImageFiles(const std::filesystem::path& baseDirectory);

    /// Throws when the Images folder is no longer the one that the store opened.
    void validate() const { images_.validatedPath(); }
    /// Whether the Images or the Thumbnails folder has been removed since.
    bool isMissingAFolder() const { return images_.isMissing() || thumbnails_.isMissing(); }

    std::optional<std::filesystem::path> imageURL(std::string_view name) const;
    std::optional<std::filesystem::path> thumbnailURL(std::string_view imageName) const;
    /// Throws `invalidImageFilename` where `imageURL` gives nothing.
    std::filesystem::path requiredImageURL(const std::string& name) const;
    /// Throws that too, or `unreadableImageAsset`.
    Bytes readImage(const std::string& name) const;
    /// The regular files with an image's name.
    std::vector<std::string> imageNames() const;
    /// Those of the names that no image file has, ignoring case.
    std::set<std::string> missingImages(const std::vector<std::string>& names) const;

    std::filesystem::path saveThumbnail(std::string_view data, const std::string& imageName) const;
    /// Makes images private that an older version wrote or that were copied in by hand. Never fails.
    void tightenExistingImagePermissions() const;

    /// Keeps the images named in either list, ignoring case, but only the thumbnails of the live ones: the others can
    /// be made again; nor the images that `spares`, asked once the folder has been listed, and their thumbnails. Goes
    /// on after a failed removal and throws it at the end. Returns the number of files removed.
    std::size_t prune(const std::vector<std::string>& liveNames, const std::vector<std::string>& undoNames,
                      const std::function<bool(const std::string&)>& spares = {}) const;

private:
    PinnedDirectory images_;
    PinnedDirectory thumbnails_;
};

}  // namespace quellio
