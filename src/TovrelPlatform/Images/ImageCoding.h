#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include <QImage>
#include <QSize>

#include "TovrelCore/Base/Bytes.h"

// Reading and writing images from untrusted sources. Usable on any thread, and slow enough to belong on a worker.
// Decoding applies the image's orientation, and gives a null image for what is undecodable, which includes anything
// over 1 GiB once decoded.
namespace quellio {

QImage decodeImageBytes(std::string_view bytes);

/// With `maxPixel`, the image is reduced until its longer side fits, and never enlarged. Regular files only.
QImage decodeImageFile(const std::filesystem::path& file, std::optional<int> maxPixel = std::nullopt);

/// Both let go of the pixels before the bytes are copied out: hand them an image that is no longer needed, and a large
/// picture is not held twice over.
std::optional<Bytes> encodePNG(QImage image);
std::optional<Bytes> encodeTIFF(QImage image);

bool hasPNGSignature(std::string_view bytes);
bool hasTIFFSignature(std::string_view bytes);

/// The size of a PNG that is decodable by its header and needs no turning; nothing for any other data.
std::optional<QSize> uprightPNGSize(std::string_view bytes);

/// Judges by the extension alone.
bool hasImageExtension(const std::filesystem::path& file);

/// The bytes of a regular file that is neither empty nor over the limit. Never waits on a pipe or a device.
std::optional<Bytes> loadImageFileData(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace quellio
