#pragma once

#include <filesystem>
#include <optional>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelServices/Thumbnails/ThumbnailCache.h"

// The part of making a thumbnail that runs on a worker, and so sees paths and never the store.
namespace quellio {

struct ThumbnailFiles {
    std::filesystem::path image;
    /// Only for the size that is kept on disk. The file need not exist.
    std::optional<std::filesystem::path> thumbnail;

    bool hasThumbnailFile() const;
};

struct DecodedThumbnail {
    Thumbnail thumbnail;
    ThumbnailDecodeOrigin origin;
    /// What the thumbnail file should hold, when it is missing or damaged.
    std::optional<Bytes> pngToPersist;
};

std::optional<DecodedThumbnail> decodeThumbnail(const ThumbnailFiles& files, int maxPixel);

}  // namespace quellio
