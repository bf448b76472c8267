#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/FilePath.h"
#include "TovrelCore/Clips/PixelSize.h"
#include "TovrelServices/Capture/CaptureOptions.h"

// The slow part of capturing an image, which runs on a worker.
namespace quellio {

/// A copied image as it is stored: an upright PNG.
struct DecodedImagePayload {
    Bytes png;
    PixelSize size;
    std::string contentHash;
};

/// Where a copied image may be had from, in order of preference.
struct ImageSources {
    std::vector<Bytes> pasteboardImageData{};
    std::optional<FilePath> filePath{};
};

/// An upright PNG is kept byte for byte; anything else is turned upright and encoded anew.
std::optional<DecodedImagePayload> decodeImageData(Bytes data);

/// The first source that decodes. Gives up between two sources once `wanted` has expired.
std::optional<DecodedImagePayload> decodeImage(ImageSources sources, std::size_t maxFileBytes,
                                               const ImageFileLoader& fileLoader, const std::weak_ptr<void>& wanted);

}  // namespace quellio
