#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

class ImageFiles;
struct ClipItem;
struct Pinboard;
struct TovrelSnapshot;

/// Where the image that a backup's clip names is to be found. Its name there may differ in case.
struct ImageSource {
    enum class Place { document, imagesFolder };

    Place place = Place::document;
    std::string name{};
};

/// Checks a backup's elements as they are read, in any order, holding their ids and image names but nothing else.
/// Every finding is thrown as `invalidSnapshot` or `invalidImageFilename`; what can be judged only once the whole
/// document is known is thrown by `finish`.
class SnapshotChecker {
public:
    explicit SnapshotChecker(const ImageFiles& images);
    ~SnapshotChecker();
    SnapshotChecker(const SnapshotChecker&) = delete;
    SnapshotChecker& operator=(const SnapshotChecker&) = delete;

    void addPinboard(const Pinboard& pinboard);
    void addImage(const std::string& name);
    void addItem(const ClipItem& item);
    /// Returns the source of every image name that the clips use.
    std::map<std::string, ImageSource> finish();

private:
    class ImageLocator;

    std::set<Uuid> pinboardIDs_;
    std::set<Uuid> referencedPinboardIDs_;
    /// Sorted only at the end: a set would take three times the room for a large history.
    std::vector<Uuid> itemIDs_;
    std::set<std::string> itemImageNames_;
    std::unique_ptr<ImageLocator> images_;
};

/// Throws the first thing that keeps the snapshot from being imported. Changes nothing.
std::map<std::string, ImageSource> validateSnapshotForImport(const TovrelSnapshot& snapshot, const ImageFiles& images);

}  // namespace quellio
