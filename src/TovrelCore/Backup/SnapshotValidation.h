#pragma once

#include <map>
#include <string>

namespace quellio {

class ImageFiles;
struct TovrelSnapshot;

/// Where the image that a backup's clip names is to be found. Its name there may differ in case.
struct ImageSource {
    enum class Place { document, imagesFolder };

    Place place = Place::document;
    std::string name{};
};

/// Throws the first thing that keeps the snapshot from being imported, as `invalidSnapshot` or `invalidImageFilename`.
/// Returns the source of every image name that the clips use. Changes nothing.
std::map<std::string, ImageSource> validateSnapshotForImport(const TovrelSnapshot& snapshot, const ImageFiles& images);

}  // namespace quellio
