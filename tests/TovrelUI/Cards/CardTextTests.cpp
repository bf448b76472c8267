/*
 * Checks the text and room calculations behind a clip card, and the drag preview drawn from the
 * same configuration. Most tests call the footer, file body and renderer helpers directly with a
 * configuration, so no card widget is needed. Expected widths are written as sums, which shows how
 * each badge takes its share from the right edge.
 */
#include <gtest/gtest.h>

#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Cards/CardFileBody.h"
#include "TovrelUI/Cards/CardFooter.h"
#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

class CardTexts : public testing::Test, public ModelFixture {};

TEST_F(CardTexts, TheFooterSaysWhatAndHowBigEachKindIs) {
    struct Case {
        ClipItem clip;
        std::string expected;
    };
    // The two image rows differ in their size: a known size is shown even when there is recognised
    // text, and "Image · OCR" appears when the size is missing.
    const Case cases[] = {
        {{.plainText = "Hello"}, "5 chars"},
        {{.kind = ClipKind::link, .plainText = "https://example.com"}, "Link"},
        {{.kind = ClipKind::image, .imageSize = PixelSize{640, 400}, .ocrText = "words"}, "640 × 400"},
        {{.kind = ClipKind::image, .ocrText = "words"}, "Image · OCR"},
        {{.kind = ClipKind::file, .filePaths = {"/a", "/b", "/c"}}, "3 files"},
        {{.kind = ClipKind::color, .plainText = "#FFFFFF", .hexColor = "#FFFFFF"}, "Hex color"},
    };
    for (const Case& testCase : cases) {
        const ClipCardConfiguration config{.item = std::make_shared<const ClipItem>(testCase.clip)};
        EXPECT_EQ(CardFooter::metadataText(config), testCase.expected);
    }
}

TEST_F(CardTexts, BadgesTakeTheirRoomFromTheMetadata) {
    ClipCardConfiguration config{.item = capture("Hello")};
    // The footer keeps 12 free at the right: 256 - 12 = 244.
    EXPECT_EQ(CardFooter::rightEdge(config, 256), 244);

    config.pinboard = Pinboard{.id = Uuid::random(), .name = std::string(60, 'W')};
    EXPECT_EQ(CardFooter::rightEdge(config, 256), 244) << "a pinboard the strip is showing has no pill";
    config.showPinboardBadgeInFooter = true;
    // Sixty wide letters would overrun the pill, so it takes its full 92, and a gap of 6 follows:
    // 244 - 92 - 6 = 146.
    EXPECT_EQ(CardFooter::rightEdge(config, 256), 244 - (14 + 78) - 6) << "the pill stops growing at 92";

    config.quickPasteLabel = "Ctrl+1";
    const qreal badge = textWidth("Ctrl+1", Font::system(10, FontWeight::semibold)) + 11;
    // The 98 is the pill with its gap, 92 + 6. The quick paste badge then takes its text width
    // plus 11, and a gap of 6 of its own.
    EXPECT_EQ(CardFooter::rightEdge(config, 256), 244 - 98 - badge - 6);
    EXPECT_EQ(CardFooter::hoverBarMetrics(config, 120).availableLeftWidth, 76) << "the bar keeps its least width";
}

TEST_F(CardTexts, AFileNameTooLongForItsBoxKeepsItsEnd) {
    const Font font = Font::system(13, FontWeight::semibold);
    const QSizeF box(136, 34);
    const std::string base = "Quarterly_report_for_the_board_directors";  // 40 characters
    const std::string shortened = CardFileBody::formattedName(base + ".pdf", box, font);
    // The cut falls inside the base, keeping its last six characters and the whole extension.
    EXPECT_TRUE(shortened.ends_with("…ectors.pdf")) << shortened;
    EXPECT_TRUE(shortened.starts_with("Quarterly_")) << shortened;
    // Sizes are in bytes, and the ellipsis alone takes three in UTF-8, so the result is shorter
    // than the 44 bytes of the full name even with it counted.
    EXPECT_LT(shortened.size(), base.size() + 4);

    // A short base, an extension of more than twelve characters, or none: left to the layout to cut.
    for (const std::string& name : std::vector<std::string>{"Short.pdf", base + ".averyveryverylongextension", base}) {
        // The box is far smaller than the one above, so these names come back whole although they
        // do not fit.
        EXPECT_EQ(CardFileBody::formattedName(name, {40, 18}, font), name);
    }
}

TEST_F(CardTexts, ADragPreviewIsAWholeCardWithoutAFooterWhenCompact) {
    const ClipCardConfiguration config{.item = capture("Hello"), .isCompact = true};
    const QImage preview = ClipCardRenderer::renderDragPreview(config, {216, 134}, 2, {}, false);
    EXPECT_EQ(preview.size(), QSize(432, 268));
    EXPECT_EQ(preview.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    // Pixels are counted after scaling: (216, 250) at scale 2 is the point (108, 125), 9 above the
    // lower edge of a card 134 high. The regular card below is probed at the same distance, 224 -
    // 215 = 9.
    EXPECT_EQ(preview.pixelColor(216, 250).rgb(), QColor(Qt::white).rgb()) << "surface where a footer would be";

    const ClipCardConfiguration regular{.item = capture("Hello")};
    const QImage withFooter = ClipCardRenderer::renderDragPreview(regular, {256, 224}, 1, {}, false);
    EXPECT_NE(withFooter.pixelColor(128, 215).rgb(), QColor(Qt::white).rgb());
}

}  // namespace
}  // namespace quellio
