#include "TovrelPlatform/Images/PNGOrientation.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quellio {
namespace {

constexpr int kUpright = 1;
constexpr int kLastOrientation = 8;

/// Unsigned numbers at any offset; what lies past the end reads as zero.
struct NumberReader {
    std::string_view bytes;
    bool isBigEndian = true;

    std::size_t at(std::size_t offset, std::size_t width) const {
        if (offset + width > bytes.size()) return 0;
        std::size_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = value << 8 | static_cast<std::uint8_t>(bytes[offset + (isBigEndian ? i : width - 1 - i)]);
        }
        return value;
    }
};

using Read = std::function<std::string(std::size_t offset, std::size_t size)>;

/// A chunk is a length, a name, the data and a checksum. Only the heads of the chunks before it are read.
std::string chunkNamed(const Read& read, std::string_view name) {
    constexpr std::size_t kSignatureSize = 8;
    constexpr std::size_t kFieldSize = 4;
    for (std::size_t offset = kSignatureSize;;) {
        const std::string head = read(offset, 2 * kFieldSize);
        if (head.size() < 2 * kFieldSize) return {};
        const std::size_t length = NumberReader{head}.at(0, kFieldSize);
        if (std::string_view(head).substr(kFieldSize) == name) return read(offset + 2 * kFieldSize, length);
        offset += length + 3 * kFieldSize;
    }
}

/// Exif data begins with its byte order and the offset of a directory: a count, then entries of a fixed size.
int exifOrientation(std::string_view exif) {
    constexpr std::size_t kOrientationTag = 0x0112;
    constexpr std::size_t kEntrySize = 12;
    constexpr std::size_t kValueOffset = 8;
    const NumberReader numbers{.bytes = exif, .isBigEndian = exif.starts_with("MM")};
    const std::size_t directory = numbers.at(4, 4);
    const std::size_t entryCount = numbers.at(directory, 2);
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::size_t entry = directory + 2 + i * kEntrySize;
        if (numbers.at(entry, 2) == kOrientationTag) return static_cast<int>(numbers.at(entry + kValueOffset, 2));
    }
    return kUpright;
}

}  // namespace

int pngOrientation(std::string_view png) {
    return pngOrientation([png](std::size_t offset, std::size_t size) {
        return offset < png.size() ? std::string(png.substr(offset, size)) : std::string();
    });
}

int pngOrientation(const Read& read) {
    const int orientation = exifOrientation(chunkNamed(read, "eXIf"));
    return orientation > kUpright && orientation <= kLastOrientation ? orientation : kUpright;
}

}  // namespace quellio
