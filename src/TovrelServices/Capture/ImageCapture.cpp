/*
 * Brings a copied image into its stored form and hashes the resulting PNG. `decodeImage` tries the
 * pasteboard's own data in order and reads the file only if none of it decodes; each candidate
 * goes through `decodeImageData`.
 */
#include "TovrelServices/Capture/ImageCapture.h"

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {
namespace {

DecodedImagePayload payloadOf(Bytes png, QSize size) {
    // Hashed before the bytes are moved into the payload.
    std::string contentHash = ClipItem::computeHash(ClipKind::image, png);
    return {.png = std::move(png), .size = {size.width(), size.height()}, .contentHash = std::move(contentHash)};
}

}  // namespace

std::optional<DecodedImagePayload> decodeImageData(Bytes data) {
    if (const auto size = uprightPNGSize(data)) return payloadOf(std::move(data), *size);
    QImage image = decodeImageBytes(data);
    // Read now, because encoding consumes the image.
    const QSize size = image.size();
    std::optional<Bytes> png = image.isNull() ? std::nullopt : encodePNG(std::move(image));
    if (!png) return std::nullopt;
    return payloadOf(std::move(*png), size);
}

std::optional<DecodedImagePayload> decodeImage(ImageSources sources, std::size_t maxFileBytes,
                                               const ImageFileLoader& fileLoader, const std::weak_ptr<void>& wanted) {
    for (Bytes& data : sources.pasteboardImageData) {
        // Decoding itself is not interrupted; expiry is noticed only before the next source, and
        // once more after the file has been loaded.
        if (wanted.expired()) return std::nullopt;
        if (auto decoded = decodeImageData(std::move(data))) return decoded;
    }
    if (!sources.filePath || wanted.expired()) return std::nullopt;
    std::optional<Bytes> file = fileLoader(sources.filePath->native(), maxFileBytes);
    if (!file || wanted.expired()) return std::nullopt;
    return decodeImageData(std::move(*file));
}

}  // namespace quellio
