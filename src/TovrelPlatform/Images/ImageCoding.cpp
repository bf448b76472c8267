/*
 * Decodes images from memory or from a file into upright pixels, encodes them as PNG or TIFF, and
 * recognises images by signature or extension. Both decoders go through `prepare` and `decode`,
 * which refuse oversized images, before any pixels are made where the header tells the size.
 * `decode` also shrinks the image when a limit is given. For PNG data the orientation is then read
 * separately and applied by `turnedUpright`.
 */
#include "TovrelPlatform/Images/ImageCoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Images/PNGOrientation.h"

namespace quellio {
namespace {

using namespace std::string_view_literals;

constexpr int kMaxDecodedMebibytes = 1024;
// These are 1,073,741,824 bytes, or 268,435,456 pixels at four bytes each: an image of 16384 by
// 16384 just passes.
constexpr std::int64_t kMaxDecodedBytes = std::int64_t{kMaxDecodedMebibytes} << 20;
constexpr std::int64_t kBytesPerPixel = 4;
constexpr std::string_view kPNGSignature = "\x89PNG\r\n\x1A\n";
constexpr qint64 kPNGSignatureSize = kPNGSignature.size();

constexpr std::array kImageExtensions = {".avif"sv, ".bmp"sv, ".gif"sv,  ".heic"sv, ".heif"sv, ".icns"sv, ".ico"sv,
                                         ".jfif"sv, ".jpe"sv, ".jpeg"sv, ".jpg"sv,  ".jxl"sv,  ".pbm"sv,  ".pgm"sv,
                                         ".png"sv,  ".ppm"sv, ".tga"sv,  ".tif"sv,  ".tiff"sv, ".webp"sv, ".xpm"sv};

void prepare(QImageReader& reader) {
    // Qt's own limit is lower. It still guards the formats whose header does not tell their size or depth.
    static std::once_flag once;
    // The limit holds for the whole process, so it is set once, whichever thread comes first.
    std::call_once(once, QImageReader::setAllocationLimit, kMaxDecodedMebibytes);
    reader.setAutoTransform(true);
}

/// What stands at `offset` in an open file of `fileSize` bytes, fewer past its end.
std::string readAt(int descriptor, std::size_t fileSize, std::size_t offset, std::size_t size) {
    // The offset is compared first, so the subtraction cannot wrap. In a file of 100 bytes, 20
    // bytes at offset 90 become 10.
    std::string bytes(offset < fileSize ? std::min(size, fileSize - offset) : 0, '\0');
    // `pread` leaves the file position alone, which the `QFile` on the same descriptor depends on.
    const ssize_t count = ::pread(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    // After a short or failed read the zeros of the unfilled rest are cut off, so they are not
    // taken for content.
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
}

/// A reader over bytes that outlive it.
class BytesReader {
public:
    explicit BytesReader(std::string_view bytes)
        // Naming the commonest format spares loading every plugin to let it sniff the data.
        : reader_(&buffer_, hasPNGSignature(bytes) ? "png" : "") {
        buffer_.setData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
        buffer_.open(QIODevice::ReadOnly);
        prepare(reader_);
    }

    QImageReader& operator*() { return reader_; }
    QImageReader* operator->() { return &reader_; }

private:
    // Declared before the reader, which holds its address and so must be destroyed first.
    QBuffer buffer_;
    QImageReader reader_;
};

bool isTooLargeToDecode(QSize size) {
    // Widened before multiplying, as the product may not fit an `int`. An unknown size, -1 by -1,
    // gives 1 and passes; Qt's allocation limit then has to catch it.
    return std::int64_t{size.width()} * size.height() > kMaxDecodedBytes / kBytesPerPixel;
}

QSize reducedToFit(QSize size, int maxPixel) {
    if (std::max(size.width(), size.height()) <= maxPixel) return size;
    // An image of 4000 by 10 limited to 100 would come out as 100 by 0, hence the minimum of one
    // pixel.
    return size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio).expandedTo({1, 1});
}

// Mirroring both ways is a half turn, so value 8 becomes three quarter turns clockwise. Values 5
// to 8 swap width and height; 1 and unknown values change nothing.
QImage turnedUpright(const QImage& image, int exifOrientation) {
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (exifOrientation) {
        case 2: return image.mirrored(true, false);
        case 3: return image.mirrored(true, true);
        case 4: return image.mirrored(false, true);
        case 5: return image.mirrored(false, true).transformed(quarterTurn);
        case 6: return image.transformed(quarterTurn);
        case 7: return image.mirrored(true, false).transformed(quarterTurn);
        case 8: return image.mirrored(true, true).transformed(quarterTurn);
        default: return image;
    }
}

QImage decode(QImageReader& reader, std::optional<int> maxPixel) {
    // A drawing has no pixels of its own to keep, and may refer to other files.
    if (!reader.canRead() || reader.format().startsWith("svg")) return {};
    const QSize size = reader.size();
    if (isTooLargeToDecode(size)) return {};
    // Set before reading, the smaller size lets a decoder that can do so reduce as it goes. The
    // box is square, so an image that is turned by a quarter afterwards still fits.
    if (maxPixel && !size.isEmpty() && reducedToFit(size, *maxPixel) != size) {
        reader.setScaledSize(reducedToFit(size, *maxPixel));
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Some formats tell their size only by being read.
    if (maxPixel)
        image = image.scaled(reducedToFit(image.size(), *maxPixel), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<Bytes> encode(QImage image, const char* format) {
    QBuffer buffer;
    if (!buffer.open(QIODevice::ReadWrite) || !image.save(&buffer, format)) return std::nullopt;
    // Drops the pixels before the encoded bytes are copied, which lowers the peak of memory unless
    // the caller still shares them.
    image = QImage();
    return buffer.data().toStdString();
}

}  // namespace

QImage decodeImageBytes(std::string_view bytes) {
    BytesReader reader(bytes);
    const QImage image = decode(*reader, std::nullopt);
    return hasPNGSignature(bytes) ? turnedUpright(image, pngOrientation(bytes)) : image;
}

QImage decodeImageFile(const std::filesystem::path& file, std::optional<int> maxPixel) {
    // Read as it is decoded, the file is never all in memory beside its pixels, which may be far fewer.
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // `O_NONBLOCK` keeps the opening of a named pipe from waiting for a writer, and this test then
    // turns it away. It asks the open descriptor, so it concerns the very file that is read.
    if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    if (status.st_size <= 0 || status.st_size > kMaxDecodedBytes) return {};
    QFile device;
    // `descriptor` keeps ownership, and `readAt` still needs it after decoding.
    if (!device.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};

    // Peeking leaves the position at the start, where the reader has to begin.
    const bool isPNG = hasPNGSignature(device.peek(kPNGSignatureSize).toStdString());
    QImageReader reader(&device, isPNG ? "png" : "");
    prepare(reader);
    const QImage image = decode(reader, maxPixel);
    if (!isPNG || image.isNull()) return image;
    const auto fileSize = static_cast<std::size_t>(status.st_size);
    // Lets the search for the orientation fetch just the pieces it asks for, instead of the whole
    // file.
    const auto read = [&](std::size_t offset, std::size_t size) {
        return readAt(descriptor.get(), fileSize, offset, size);
    };
    return turnedUpright(image, pngOrientation(read));
}

std::optional<Bytes> encodePNG(QImage image) {
    return encode(std::move(image), "png");
}

std::optional<Bytes> encodeTIFF(QImage image) {
    return encode(std::move(image), "tiff");
}

bool hasPNGSignature(std::string_view bytes) {
    return bytes.starts_with(kPNGSignature);
}

bool hasTIFFSignature(std::string_view bytes) {
    // The `sv` suffix keeps the zero byte in the literal; as a plain C string, the second would
    // end after `MM` and match far too much.
    return bytes.starts_with("II*\0"sv) || bytes.starts_with("MM\0*"sv);
}

std::optional<QSize> uprightPNGSize(std::string_view bytes) {
    // Any orientation but 1 gives nothing, even a mirroring that would keep the size.
    if (!hasPNGSignature(bytes) || pngOrientation(bytes) != 1) return std::nullopt;
    const QSize size = BytesReader(bytes)->size();
    if (size.isEmpty() || isTooLargeToDecode(size)) return std::nullopt;
    return size;
}

bool hasImageExtension(const std::filesystem::path& file) {
    // `.JPG` counts like `.jpg`. A file named just `.png` has no extension by the rules of
    // `std::filesystem`, and is not matched.
    const std::string extension = text::lowercased(file.extension().native());
    return std::ranges::find(kImageExtensions, extension) != kImageExtensions.end();
}

std::optional<Bytes> loadImageFileData(const std::filesystem::path& file, std::size_t maxBytes) {
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // Refuses a large file before reading it. The limit is passed on as well, since the file may
    // grow after this check.
    if (static_cast<std::size_t>(status.st_size) > maxBytes) return std::nullopt;
    std::optional<Bytes> bytes = descriptor.readAll(maxBytes);
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

}  // namespace quellio
