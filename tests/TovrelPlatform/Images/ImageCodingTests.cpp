/*
 * Feeds hand-built and encoded images to the decoder and checks size, orientation, memory use and
 * refusals. The helpers assemble PNG chunks with valid lengths and checksums, so that an altered
 * image is judged by what it claims and not rejected as damaged. Most tests write such bytes to a
 * temporary folder and decode them from there, while some also decode from memory. The memory test
 * reads the process's own peak from /proc and is skipped where that peak cannot be reset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <fstream>

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include "Support/Core/TemporaryFolder.h"
#include "Support/TestImages.h"
#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"

namespace quellio {
namespace {

using namespace std::string_literals;

constexpr std::size_t kSignatureSize = 8;
// Four bytes of length, four of name, 13 of data and four of checksum make 25.
constexpr std::size_t kHeaderChunkSize = 25;

Bytes bigEndian(quint32 number) {
    Bytes bytes(sizeof number, '\0');
    qToBigEndian(number, bytes.data());
    return bytes;
}

Bytes chunk(const Bytes& name, const Bytes& data) {
    const Bytes body = name + data;
    // The length counts the data alone, whereas the checksum covers name and data.
    return bigEndian(data.size()) + body +
           bigEndian(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

Bytes pngWithOrientation(const QImage& image, char orientation) {
    // The s suffix makes this a std::string, which keeps the zero bytes at which a plain C string
    // would end.
    const Bytes exif = "MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0"s + orientation + Bytes(6, '\0');
    // Offset 8 + 25 = 33 is just behind the header chunk, ahead of the pixels.
    return encodedImage(image).insert(kSignatureSize + kHeaderChunkSize, chunk("eXIf", exif));
}

/// The most the process has held in memory at once, since it last started counting afresh.
std::int64_t peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Cuts the line from its first digit on; stoll then stops at the unit behind the number.
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(line.find_first_of("0123456789")));
    }
    return -1;
}

/// With the allocator set as the program sets it.
bool countPeakAfresh() {
    // Freed blocks that the allocator kept could be used again by the decoding under test without
    // raising the peak, and hide what it needs.
    processMemory::returnLargeBlocksWhenFreed();
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 resets the peak. The flush forces the write now, so that a refusal by the system
    // shows in the returned value.
    return static_cast<bool>(clear << "5" << std::flush);
}

TEST(ImageCoding, APNGIsTurnedAsItsOrientationSays) {
    const TemporaryFolder folder;
    QImage image = filledImage({3, 2}, Qt::white);
    image.setPixelColor(0, 0, Qt::red);
    // Where the stored top-left pixel belongs, for the orientations 1 to 9.
    const QPoint corners[] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 0}};
    // Orientation 9 lies outside the defined range 1 to 8 and must leave the image as it is
    // stored.
    for (char orientation = 1; orientation <= 9; ++orientation) {
        SCOPED_TRACE(int{orientation});
        const Bytes png = pngWithOrientation(image, orientation);
        const QImage upright = decodeImageBytes(png);
        EXPECT_EQ(upright.size(), orientation >= 5 && orientation <= 8 ? QSize(2, 3) : QSize(3, 2));
        EXPECT_EQ(upright.pixelColor(corners[orientation - 1]), QColor(Qt::red));
        // A size is given for a PNG that needs no turning; the orientations 2 to 8 yield none.
        EXPECT_EQ(uprightPNGSize(png).has_value(), orientation == 1 || orientation == 9);
        const QImage fromFile = decodeImageFile(writeFile(folder / "turned.png", png));
        EXPECT_EQ(fromFile.size(), upright.size());
        EXPECT_EQ(fromFile.pixelColor(corners[orientation - 1]), QColor(Qt::red));
    }
}

TEST(ImageCoding, AFileIsDecodedAsItIsReadAndNeverHeldWhole) {
    constexpr std::size_t kPaddingBytes = std::size_t{48} << 20;
    const TemporaryFolder folder;
    const auto file = folder / "padded.png";
    {
        // A private chunk that a reader skips, ahead of the orientation and the pixels.
        const Bytes padding = chunk("plMp", Bytes(kPaddingBytes, 'x'));
        // The padding goes in at the same offset as the orientation did, which pushes the
        // orientation behind it.
        writeFile(file,
                  pngWithOrientation(filledImage({400, 200}), 6).insert(kSignatureSize + kHeaderChunkSize, padding));
    }
    // Turned, 400 by 200 becomes 200 by 400, and the limit of 100 makes that 50 by 100. This first
    // decoding also gets one-time loading out of the way before the measurement.
    ASSERT_EQ(decodeImageFile(file, 100).size(), QSize(50, 100)) << "turned, although its orientation comes late";
    if (!countPeakAfresh()) GTEST_SKIP() << "this system does not reset the peak of the footprint";

    const std::int64_t before = peakResidentKiB();
    EXPECT_EQ(decodeImageFile(file, 100).size(), QSize(50, 100));
    // The padding is 49152 KiB, so the peak may grow by less than 12288 KiB.
    EXPECT_LT(peakResidentKiB() - before, static_cast<std::int64_t>(kPaddingBytes >> 10) / 4);
}

TEST(ImageCoding, ASidewaysPhotographIsTurnedAndReduced) {
    QBuffer jpeg;
    QImageWriter writer(&jpeg, "jpeg");
    // The writer records the turn as metadata and leaves the stored pixels at 400 by 200.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(filledImage({400, 200})));
    const TemporaryFolder folder;
    EXPECT_EQ(decodeImageFile(writeFile(folder / "photo", jpeg.data().toStdString()), 100).size(), QSize(50, 100));
}

TEST(ImageCoding, ReducingNeverEnlargesNorLosesASide) {
    const TemporaryFolder folder;
    // With a limit of 640, the small image stays, the second is halved, and the third would get a
    // height of 0.128, which is held at 1.
    const std::pair<QSize, QSize> cases[] = {{{30, 20}, {30, 20}}, {{1280, 320}, {640, 160}}, {{5000, 1}, {640, 1}}};
    for (const auto& [size, reduced] : cases) {
        EXPECT_EQ(decodeImageFile(writeFile(folder / "a.png", encodedImage(filledImage(size))), 640).size(), reduced);
    }
}

TEST(ImageCoding, ATinyFileThatAsksForTooMuchMemoryIsUndecodable) {
    const auto claiming = [](quint32 width, quint32 height) {
        // Two sides of four bytes and five more bytes give 13, so the new chunk exactly fills the
        // place of the old one.
        const Bytes header = chunk("IHDR", bigEndian(width) + bigEndian(height) + "\x08\x02\0\0\0"s);
        return encodedImage(filledImage({1, 1})).replace(kSignatureSize, kHeaderChunkSize, header);
    };
    EXPECT_EQ(uprightPNGSize(claiming(16384, 16384)), QSize(16384, 16384));
    // The first is one column past the largest accepted size. The second has 2^32 pixels, a
    // product that wraps to 0 in 32 bits.
    for (const Bytes& png : {claiming(16385, 16384), claiming(65536, 65536)}) {
        EXPECT_FALSE(uprightPNGSize(png));
        EXPECT_TRUE(decodeImageBytes(png).isNull());
    }
}

TEST(ImageCoding, OnlyRegularFilesWithinTheLimitAreRead) {
    const TemporaryFolder folder;
    // Opening a pipe that has no writer normally blocks, so a loader that did so would hang here.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(loadImageFileData(writeFile(folder / "fits", "1234"), 4), "1234");
    // The limit of 4 is inclusive: "1234" was read above, "12345" is refused, and so is an empty
    // file.
    for (const auto& file : {folder / "pipe", folder / "missing", folder.path(), writeFile(folder / "empty", ""),
                             writeFile(folder / "large", "12345")}) {
        EXPECT_FALSE(loadImageFileData(file, 4)) << file;
    }
}

}  // namespace
}  // namespace quellio
