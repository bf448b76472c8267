// Reads a backup's JSON document as a restore does: decoding, then the checks that come before the import.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "FuzzInput.h"
#include "TovrelCore/Backup/SnapshotValidation.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace {

/// A store folder whose Images folder holds one picture, for the names that the document does not carry itself.
const quellio::ImageFiles& storeImages() {
    static const quellio::fuzz::TemporaryFolder folder("quellio-fuzz-snapshot");
    static const quellio::ImageFiles images = [] {
        std::filesystem::create_directories(folder.path() / "Images");
        std::ofstream(folder.path() / "Images" / "Kept.png") << "picture";
        return quellio::ImageFiles(folder.path());
    }();
    return images;
}

/// Dates are written within the years 0 to 9999, and an offset can carry a date read from the document out of them.
bool writesEveryDateAsItIs(const quellio::TovrelSnapshot& snapshot) {
    using quellio::Date;
    const auto survives = [](Date date) { return Date::parseIso8601(date.iso8601()) == date; };
    return survives(snapshot.exportedAt) &&
           std::ranges::all_of(snapshot.items, [&](auto& item) { return survives(item.createdAt); }) &&
           std::ranges::all_of(snapshot.pinboards, [&](auto& pinboard) { return survives(pinboard.createdAt); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quellio;
    std::optional<TovrelSnapshot> snapshot;
    try {
        snapshot = TovrelSnapshot::fromJson(fuzz::bytesOf(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    if (writesEveryDateAsItIs(*snapshot)) {
        fuzz::require(TovrelSnapshot::fromJson(snapshot->toJson()) == *snapshot,
                      "a snapshot reads back unchanged from the document that it writes");
    }
    try {
        validateSnapshotForImport(*snapshot, storeImages());
    } catch (const TovrelStoreError&) {
    }
    return 0;
}
