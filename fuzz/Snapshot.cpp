// Reads a backup's JSON document as a restore does: decoding, then the checks that come before the import.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
    static const quellio::ImageFiles images = [] {
        char folder[] = "/tmp/quellio-fuzz-snapshot-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        std::filesystem::create_directories(std::filesystem::path(folder) / "Images");
        if (std::FILE* file = std::fopen((std::string(folder) + "/Images/Kept.png").c_str(), "w")) std::fclose(file);
        return quellio::ImageFiles(folder);
    }();
    return images;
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
    fuzz::require(TovrelSnapshot::fromJson(snapshot->toJson()) == *snapshot,
                  "a snapshot reads back unchanged from the document that it writes");
    try {
        validateSnapshotForImport(*snapshot, storeImages());
    } catch (const TovrelStoreError&) {
    }
    return 0;
}
