/*
 * Turns a clip's files into a drawable thumbnail, trying the kept thumbnail file first and
 * decoding the full image when that file is absent or unreadable. PNG bytes for the thumbnail file
 * come from the second path alone, and only if a thumbnail path was given.
 */
#include "TovrelServices/Thumbnails/ThumbnailDecoding.h"

#include "TovrelPlatform/Images/ImageCoding.h"

namespace quellio {
namespace {

constexpr int kSampleSide = 16;
constexpr int kLeastOpaqueAlpha = 250;

bool sampleTransparentPixels(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    // Sampling 16 × 16 points bounds the check at 256 pixels whatever the image size, so the
    // answer is an estimate.
    const QImage sample = image.scaled(kSampleSide, kSampleSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x) {
            if (qAlpha(sample.pixel(x, y)) < kLeastOpaqueAlpha) return true;
        }
    }
    return false;
}

/// In one of the two formats that Qt paints without converting.
Thumbnail readyToDraw(QImage image) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return {.image = image, .hasTransparency = sampleTransparentPixels(image)};
}

}  // namespace

bool ThumbnailFiles::hasThumbnailFile() const {
    std::error_code ignored;
    // A symbolic link does not count, because symlink_status does not follow it. The error code
    // keeps a failed lookup from throwing.
    return thumbnail && std::filesystem::is_regular_file(std::filesystem::symlink_status(*thumbnail, ignored));
}

std::optional<DecodedThumbnail> decodeThumbnail(const ThumbnailFiles& files, int maxPixel) {
    if (files.hasThumbnailFile()) {
        if (QImage kept = decodeImageFile(*files.thumbnail, maxPixel); !kept.isNull()) {
            return DecodedThumbnail{readyToDraw(std::move(kept)), ThumbnailDecodeOrigin::diskCache, std::nullopt};
        }
    }
    QImage reduced = decodeImageFile(files.image, maxPixel);
    if (reduced.isNull()) return std::nullopt;
    // Must come before the next line, which moves `reduced` away.
    std::optional<Bytes> png = files.thumbnail ? encodePNG(reduced) : std::nullopt;
    return DecodedThumbnail{readyToDraw(std::move(reduced)), ThumbnailDecodeOrigin::coldDecode, std::move(png)};
}

}  // namespace quellio
