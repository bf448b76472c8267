/*
 * Pins down the value rules of clip records: what enters the content hash, how text is counted and
 * cut, when an image's shape is extreme, and which pinboard colour lies nearest to an RGB value.
 * The tests build plain values and compare results, so they need no store and no files.
 */
#include <gmock/gmock.h>

#include "Support/Core/Printers.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/PinboardColor.h"
#include "TovrelCore/Clips/TovrelInputLimits.h"

namespace quellio {
namespace {

TEST(ClipRecord, HashesOnlyTheContent) {
    const ClipItem abc = ClipItem{.plainText = "abc"}.withComputedHash();
    EXPECT_EQ(abc.contentHash, "0de0710c932350647f1d299709b89e23deab8347f0fb40d118a37c550d3326ca");

    // None of the fields set here may enter the hash: equal content has to hash alike whatever its
    // id, origin, date or place on a pinboard.
    ClipItem other = abc;
    other.id = Uuid::random();
    other.ocrText = "seen";
    other.customTitle = "Title";
    other.sourceAppName = "Terminal";
    other.deviceName = "laptop";
    other.createdAt = Date{5};
    other.pinboardID = Uuid::random();
    other.pinboardOrder = 3;
    EXPECT_EQ(other.computeHash(), abc.contentHash);

    ClipItem html = abc;
    html.htmlString = "";
    EXPECT_NE(html.computeHash(), abc.computeHash()) << "empty is not absent";
    ClipItem paths = abc;
    // Both lists join to "abc", so the hash must also reflect where one path ends and the next
    // begins.
    paths.filePaths = {"ab", "c"};
    ClipItem joined = abc;
    joined.filePaths = {"a", "bc"};
    EXPECT_NE(paths.computeHash(), joined.computeHash());

    ClipItem picture = abc;
    picture.kind = ClipKind::image;
    picture.imageFilename = "one.png";
    ClipItem renamed = picture;
    renamed.imageFilename = "two.png";
    renamed.plainText = "other";
    EXPECT_EQ(ClipItem::computeHash(ClipKind::image, "png"), ClipItem::computeHash(ClipKind::image, "png"));
    EXPECT_NE(ClipItem::computeHash(ClipKind::image, "png"), ClipItem::computeHash(ClipKind::image, "jpg"));
    EXPECT_NE(picture.computeHash(), renamed.computeHash()) << "without image bytes the file name counts";
    EXPECT_EQ(ClipItem{.contentHash = ""}.contentHash, "") << "a given hash is kept, even an empty one";
}

TEST(ClipRecord, CountsAndCutsTypedTextInCharacters) {
    // The family is three emoji held together by zero-width joiners, and the e carries a combining
    // accent: seven code points that count as two characters.
    const std::string family = "👨‍👩‍👧";
    EXPECT_EQ(ClipItem{.plainText = family + "e\u0301"}.characterCount(), 2u);
    EXPECT_EQ(TovrelInputLimits::clamp(family + family + "x", 2), family + family);
    // A negative limit leaves the text whole instead of emptying it.
    EXPECT_EQ(TovrelInputLimits::clamp("abc", -1), "abc");
    EXPECT_EQ(TovrelInputLimits::clamp(std::string(161, 't'), TovrelInputLimits::kMaxCustomTitleLength),
              std::string(160, 't'));
    EXPECT_EQ(TovrelInputLimits::clamp(" padded ", 64), " padded ");
}

TEST(ClipRecord, MeasuresImagesAndFindsTheNearestPinboardColour) {
    EXPECT_EQ((PixelSize{.width = 1920, .height = 1080}).label(), "1920 × 1080");
    // 300 by 100 is exactly 3 to 1 and still ordinary; 301 crosses the bound, whichever side is
    // longer. A zero width gives false rather than an endless ratio.
    EXPECT_FALSE((PixelSize{.width = 300, .height = 100}).isExtremeAspectRatio());
    EXPECT_TRUE((PixelSize{.width = 301, .height = 100}).isExtremeAspectRatio());
    EXPECT_TRUE((PixelSize{.width = 100, .height = 301}).isExtremeAspectRatio());
    EXPECT_FALSE((PixelSize{.width = 0, .height = 100}).isExtremeAspectRatio());

    // The last entry sets bit 32 on top of the indigo value, and that bit must not sway the match.
    const std::pair<std::int64_t, PinboardColor> colours[] = {
        {0x4F46E5, PinboardColor::indigo},   {0x000000, PinboardColor::graphite},
        {0xFFFFFF, PinboardColor::violet},   {0xFF0000, PinboardColor::rose},
        {0x00FF00, PinboardColor::emerald},  {0x0000FF, PinboardColor::indigo},
        {0x808080, PinboardColor::graphite}, {0xFFA500, PinboardColor::amber},
        {0x0D30A5, PinboardColor::sky},      {0x4F46E5 | (std::int64_t{1} << 32), PinboardColor::indigo},
    };
    for (const auto& [rgb, colour] : colours) EXPECT_EQ(nearestPinboardColor(rgb), colour) << std::hex << rgb;
    // Raw values match by exact case; a capitalised name yields nothing rather than a near match.
    EXPECT_EQ(pinboardColorFromRawValue("Indigo"), std::nullopt);
    EXPECT_EQ(clipKindFromRawValue("Text"), std::nullopt);
    EXPECT_EQ(hex(PinboardColor::graphite), "#475569");
}

}  // namespace
}  // namespace quellio
