/*
 * Paints clip cards into images and compares pixels, cache keys and the number of faces drawn. A
 * card is configured, its picture arrives from a worker through an event, and painting then lays
 * the card's own border, surface and key cap around a face that the renderer keeps under a key.
 * That cache is shared by all cards, so many tests count its entries or empty it to tell reuse
 * from drawing anew. The rest checks the layout numbers, the colours and which picture ends up on
 * which card.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

class CardFace : public testing::Test, public ModelFixture {
public:
    // The cache outlives a single test, so the entry counts below hold only if each test starts
    // with an empty one.
    CardFace() { ClipCardRenderer::cache().removeAll(); }

    ClipCardConfiguration configOf(const ClipRef& clip) const {
        // The reference date follows the clip's own date and not the clock, so the age of a clip
        // is the same in every run.
        return {.item = clip, .referenceDate = clip->createdAt + 30};
    }

    /// What the card shows, as the strip would paint it at `scale`, once its pictures have arrived.
    QImage painted(ClipCardNSView& card, qreal scale = 1) {
        // Workers first, events second: a picture that a worker has finished reaches the card only
        // once its event is handled.
        waitForWorkers();
        drainEvents();
        // The image is measured in pixels and the painter works in points: a card of 256 by 224 at
        // scale 1.5 gets 384 by 336 pixels, and the ratio set next makes the painter scale by
        // itself.
        QImage image((card.frame().size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, which would make equal cards compare as different.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        card.paint(painter);
        return image;
    }

    static QColor at(const QImage& image, QPointF point) {
        // Takes points and reads pixels: (200, 150) at scale 1.5 is pixel (300, 225).
        return image.pixelColor((point * image.devicePixelRatio()).toPoint());
    }
};

MATCHER_P(IsNear, expected, "") {
    // Leaves room for rounding in blending, up to 3 steps in each channel, alpha included.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    return near(arg.red(), expected.red()) && near(arg.green(), expected.green()) &&
           near(arg.blue(), expected.blue()) && near(arg.alpha(), expected.alpha());
}

TEST_F(CardFace, TheKeyHoldsWhatTheFaceShowsAndNothingElse) {
    const ClipCardConfiguration plain = configOf(capture("Hello"));
    const std::string key = ClipCardRenderer::cacheKey(plain, {256, 224}, 2);
    EXPECT_EQ(std::ranges::count(key, '|'), 13) << key;
    // The key ends with the size cut to whole points and the scale times ten, so 256.7 gives 256
    // and 1.5 gives 15.
    EXPECT_TRUE(key.ends_with("|256x224@20")) << key;
    EXPECT_TRUE(ClipCardRenderer::cacheKey(plain, {256.7, 224}, 1.5).ends_with("|256x224@15"));
    EXPECT_NE(ClipCardRenderer::cacheKey(plain, {256, 224}, 1.5), ClipCardRenderer::cacheKey(plain, {256, 224}, 2));

    struct Case {
        const char* change;
        std::function<void(ClipCardConfiguration&)> apply;
        bool changesFace;
    };
    // Selection and hover alone are painted by the card around the face and must leave the key as
    // it is, or moving the selection would draw faces again. A check mark, shown for multiple
    // selection or in place of colour, is in the face and must change it. A query counts only if
    // something is left after trimming.
    const Case cases[] = {
        {"selected", [](auto& config) { config.isSelected = true; }, false},
        {"primary", [](auto& config) { config.isSelected = config.isPrimary = true; }, false},
        {"hovered", [](auto& config) { config.isHovered = true; }, false},
        {"multiple selection", [](auto& config) { config.isSelected = config.showMultiSelectBadge = true; }, true},
        {"selected without colour",
         [](auto& config) { config.isSelected = config.accessibilityOptions.differentiateWithoutColor = true; }, true},
        {"query of spaces", [](auto& config) { config.searchHighlightQuery = "   "; }, false},
        {"query", [](auto& config) { config.searchHighlightQuery = " ABC "; }, true},
        {"dark", [](auto& config) { config.isDark = true; }, true},
        {"quick paste beside short metadata", [](auto& config) { config.quickPasteLabel = "Ctrl+1"; }, false},
        {"reduced transparency", [](auto& config) { config.accessibilityOptions.reduceTransparency = true; }, true},
    };
    for (const Case& testCase : cases) {
        // Each case starts from the plain card, so the changes do not add up.
        ClipCardConfiguration changed = plain;
        testCase.apply(changed);
        EXPECT_EQ(ClipCardRenderer::cacheKey(changed, {256, 224}, 2) != key, testCase.changesFace) << testCase.change;
    }
    // The key cap itself is painted over the kept face; only the room that it takes from the rest can change that.
    ClipCardConfiguration inPinboard = plain;
    // The pill shares the footer with the key cap and has to give way to it, so here the label
    // does change the face.
    inPinboard.pinboard = Pinboard{.id = Uuid::random(), .name = "Work"};
    inPinboard.showPinboardBadgeInFooter = true;
    ClipCardConfiguration withKey = inPinboard;
    withKey.quickPasteLabel = "Ctrl+1";
    EXPECT_NE(ClipCardRenderer::cacheKey(withKey, {256, 224}, 2), ClipCardRenderer::cacheKey(inPinboard, {256, 224}, 2))
        << "the key cap moves the pinboard's pill";
    // On a compact card the cap takes no room from anything in the face, so the key stays equal.
    ClipCardConfiguration compact = plain;
    compact.isCompact = true;
    ClipCardConfiguration compactWithKey = compact;
    compactWithKey.quickPasteLabel = "Ctrl+1";
    EXPECT_EQ(ClipCardRenderer::cacheKey(compactWithKey, {216, 140}, 2),
              ClipCardRenderer::cacheKey(compact, {216, 140}, 2));

    ClipCardConfiguration searched = plain;
    searched.searchHighlightQuery = " ABC ";
    // The query is trimmed and put in lower case, so spellings that highlight the same words share
    // a face. It comes as an extra part at the end, which a card without a query does not have.
    EXPECT_TRUE(ClipCardRenderer::cacheKey(searched, {256, 224}, 2).ends_with("|256x224@20|q:abc"));
}

TEST_F(CardFace, HoverAndSelectionReuseTheFace) {
    const ClipRef clip = capture("Hello");
    ClipCardNSView card;
    card.setFrame({0, 0, 256, 224});
    ClipCardConfiguration config = configOf(clip);
    card.configure(config, store);
    const QImage resting = painted(card);
    EXPECT_EQ(ClipCardRenderer::cache().count(), 1);

    config.isHovered = true;
    card.configure(config, store);
    // Hover stays on from the step before, so this card is hovered, selected and primary at once
    // and still needs only the first face.
    config.isSelected = config.isPrimary = true;
    card.configure(config, store);
    const QImage selected = painted(card);
    EXPECT_EQ(ClipCardRenderer::cache().count(), 1) << "hover and selection drew a new face";
    EXPECT_NE(resting, selected) << "the border and surface are the card's own";

    config.showMultiSelectBadge = true;
    card.configure(config, store);
    painted(card);
    EXPECT_EQ(ClipCardRenderer::cache().count(), 2) << "the check mark is part of the face";

    // The face at scale 1 stays in the cache beside the new one, so the count grows instead of the
    // entry being replaced.
    painted(card, 1.5);
    EXPECT_EQ(ClipCardRenderer::cache().count(), 3) << "another screen's scale";
}

TEST_F(CardFace, AMovedKeyCapPaintsWhatAWholeNewCardPaints) {
    const ClipRef text = capture("Hello");
    const ClipRef colour = capture(ClipItem{.kind = ClipKind::color, .plainText = "#E11D48", .hexColor = "#E11D48"});
    struct Case {
        ClipRef clip;
        bool isCompact;
        bool isRTL;
        qreal scale;
    };
    for (const Case& testCase : {Case{text, false, false, 1}, Case{text, false, true, 2}, Case{text, true, false, 1.5},
                                 Case{colour, true, true, 2}}) {
        const QRectF frame(0, 0, testCase.isCompact ? 216 : 256, testCase.isCompact ? 140 : 224);
        ClipCardConfiguration config = configOf(testCase.clip);
        config.isCompact = testCase.isCompact;
        config.isRTL = testCase.isRTL;
        config.quickPasteLabel = "Ctrl+1";
        ClipCardNSView card;
        card.setFrame(frame);
        card.configure(config, store);
        // Makes the face that the later labels are expected to reuse.
        painted(card, testCase.scale);

        // One round gives the cap another text, the other takes it away, where anything left of
        // the old cap would show.
        for (const std::optional<std::string>& label :
             {std::optional<std::string>("Ctrl+2"), std::optional<std::string>()}) {
            config.quickPasteLabel = label;
            config.referenceDate = config.referenceDate + 1;  // the panel opens again
            // A running total, unlike the number of cache entries, also shows a face drawn again
            // under a key already held.
            const std::uint64_t drawn = ClipCardRenderer::drawnFaceCount();
            card.configure(config, store);
            const QImage moved = painted(card, testCase.scale);
            EXPECT_EQ(ClipCardRenderer::drawnFaceCount(), drawn);

            // Makes the new card draw its face from nothing. With the cache still filled both
            // cards could show the same kept picture, and their being equal would prove little.
            ClipCardRenderer::cache().removeAll();
            ClipCardNSView fresh;
            fresh.setFrame(frame);
            fresh.configure(config, store);
            EXPECT_EQ(moved, painted(fresh, testCase.scale))
                << label.value_or("none") << (testCase.isCompact ? " compact" : " regular") << " at " << testCase.scale;
        }
    }
}

TEST_F(CardFace, TheKeptPictureIsWhatTheShapesPaint) {
    // One clip for each way of filling the body: text, picture, file, colour and link.
    const std::vector<ClipRef> clips = {
        capture("Budget for the meeting, and the invoice"),
        captureImage(noiseImage({400, 300})),
        capture(ClipItem{.kind = ClipKind::file, .plainText = "a.txt", .filePaths = {folder / "a.txt"}}),
        capture(ClipItem{.kind = ClipKind::color, .plainText = "#E11D48", .hexColor = "#E11D48"}),
        capture(
            ClipItem{.kind = ClipKind::link, .plainText = "https://example.org", .urlString = "https://example.org"}),
    };
    enum class State { resting, hovered, selected, primary };
    // On a transparent canvas with room for the shadow: a picture blended there is a copy of itself.
    const auto bothWays = [&](ClipCardNSView& card, qreal scale) {
        // Both paintings must see the same card, so a picture still on its way has to land before
        // the first of them.
        waitForWorkers();
        drainEvents();
        std::pair<QImage, QImage> images;
        for (QImage* image : {&images.first, &images.second}) {
            *image = QImage(QSize(340, 300) * scale, QImage::Format_ARGB32_Premultiplied);
            image->setDevicePixelRatio(scale);
            image->fill(Qt::transparent);
            QPainter painter(image);
            // Which of the two images is being made decides the way of painting; the card and its
            // configuration are the same for both.
            image == &images.first ? card.paint(painter) : card.paintShapeByShape(painter);
        }
        return images;
    };
    // A new card takes its colours at once, and one that stays goes through every state, so that a picture is also
    // made where that of another card or state was kept.
    for (const qreal scale : {1.0, 2.0}) {
        for (const bool isDark : {false, true}) {
            for (const bool isCompact : {false, true}) {
                for (const ClipRef& clip : clips) {
                    // The frame stands 40 from the left and 30 from the top of the 340 by 300
                    // canvas. A regular card then ends at 296 and 254, which leaves 44 and 46 for
                    // the shadow on the other sides.
                    const QRectF frame(40, 30, isCompact ? 216 : 256, isCompact ? 140 : 224);
                    ClipCardNSView staying;
                    staying.setFrame(frame);
                    // Resting comes twice, so the staying card must also find its way back from
                    // primary.
                    for (const State state :
                         {State::resting, State::hovered, State::selected, State::primary, State::resting}) {
                        ClipCardConfiguration config = configOf(clip);
                        config.isDark = isDark;
                        config.isCompact = isCompact;
                        // Occurs twice in the text clip, so the highlight is part of what is
                        // compared.
                        config.searchHighlightQuery = "the";
                        config.quickPasteLabel = "Ctrl+2";
                        config.isHovered = state == State::hovered;
                        // A primary card is a selected one too, so both flags are set for it.
                        config.isSelected = state == State::selected || state == State::primary;
                        config.isPrimary = state == State::primary;
                        ClipCardNSView fresh;
                        fresh.setFrame(frame);
                        for (ClipCardNSView* card : {&fresh, &staying}) {
                            card->configure(config, store);
                            const auto [picture, shapes] = bothWays(*card, scale);
                            EXPECT_TRUE(picture == shapes)
                                << displayName(clip->kind) << (isDark ? " dark" : " light")
                                << (isCompact ? " compact" : "") << " state " << static_cast<int>(state)
                                << (card == &fresh ? " new" : " staying") << " at " << scale;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(CardFace, TheCacheIsBoundedByCountAndBytes) {
    const ClipRef clip = capture("Hello");
    ClipCardConfiguration config = configOf(clip);
    // 200 different widths make 200 keys. At four bytes a pixel the largest face takes 299 × 40 ×
    // 4 = 47840 bytes, so 96 of them stay far below the byte limit and the count alone decides.
    for (int width = 100; width < 300; ++width) ClipCardRenderer::cachedChrome(config, {qreal(width), 40}, 1);
    EXPECT_EQ(ClipCardRenderer::cache().count(), 96);

    // The small faces would otherwise still be counted.
    ClipCardRenderer::cache().removeAll();
    // A face of 1000 × 1000 at scale 2 takes 16 MB, so four fit into 64 MiB.
    for (int width = 1000; width < 1010; ++width) ClipCardRenderer::cachedChrome(config, {qreal(width), 1000}, 2);
    // The four widest, 1006 to 1009, take about 64.5 million bytes of the 67.1 million allowed; a
    // fifth would go well past that.
    EXPECT_EQ(ClipCardRenderer::cache().count(), 4);
}

TEST_F(CardFace, LaysOutTheBandsAndThePictureWell) {
    const CardMetrics regular = CardMetrics::of(false);
    // The well leaves 7 on both sides of 256 and ends at 190, 6 above the footer, which runs from
    // 196 to the card's end at 224.
    EXPECT_EQ(regular.picture(), QRectF(7, 38, 242, 152));
    EXPECT_EQ(regular.footer(), QRectF(0, 196, 256, 28));
    // Centred in the height of the well, 71 + 43 = 38 + 76, and 11 from the leading edge. From
    // right to left it is mirrored: 159 + 86 leaves the same 11.
    EXPECT_EQ(regular.fileIcon(false), QRectF(11, 71, 86, 86));
    EXPECT_EQ(regular.fileIcon(true), QRectF(159, 71, 86, 86));
    EXPECT_EQ(CardMetrics::of(true).picture(), QRectF(5, 32, 206, 98));
    // The height stops at zero, as a negative one would make a rectangle turned inside out.
    EXPECT_EQ(CardMetrics::of(true).resized({216, 20}).body().height(), 0) << "shorter than its header";

    // The width is the limit: 242 / 4 = 60.5. Exact centring would start at 83.75, while the
    // expected top lies on a half point, 83.5.
    EXPECT_EQ(aspectFitRect({4000, 1000}, regular.picture()), QRectF(7, 83.5, 242, 60.5));
    // In true proportion the width would be 152 / 4000, about 0.04, and nothing could be seen.
    EXPECT_EQ(aspectFitRect({1, 4000}, regular.picture()).width(), 1) << "never thinner than a point";
    // A picture without a size has no proportions to keep and gets the whole well.
    EXPECT_EQ(aspectFitRect({0, 0}, regular.picture()), regular.picture());
}

TEST_F(CardFace, PaintsTheTokensColoursAtEveryScale) {
    const ClipRef clip = capture("Hello");
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        for (const bool isDark : {false, true}) {
            ClipCardNSView card;
            card.setFrame({0, 0, 256, 224});
            ClipCardConfiguration config = configOf(clip);
            config.isDark = isDark;
            card.configure(config, store);
            const QImage image = painted(card, scale);
            const auto where = text::concat(isDark ? "dark" : "light", " at ", scale);
            // A point in the body beyond the short text, where nothing but the surface is painted.
            EXPECT_THAT(at(image, {200, 150}), IsNear(TovrelTokens::Card::surfaceColor(isDark, false, {}))) << where;
            // The footer is the surface darkened by a little black, more on dark cards; the point
            // sampled at 215 lies inside its 196 to 224.
            const QColor band =
                blended(TovrelTokens::Card::surfaceColor(isDark, false, {}), Qt::black, isDark ? 0.16 : 0.025);
            EXPECT_THAT(at(image, {128, 215}), IsNear(band)) << where;

            config.isSelected = config.isPrimary = true;
            card.configure(config, store);
            const QImage selected = painted(card, scale);
            // Half a point below the top edge, so the sample falls on the border and not on the
            // surface inside it.
            EXPECT_THAT(at(selected, {128, 0.5}), IsNear(SystemColors::accentFor(isDark))) << where;
        }
    }
}

TEST_F(CardFace, AColourClipFillsItsSwatch) {
    const ClipRef clip = capture(ClipItem{.kind = ClipKind::color, .plainText = "#E11D48", .hexColor = "#E11D48"});
    ClipCardNSView card;
    card.setFrame({0, 0, 256, 224});
    card.configure(configOf(clip), store);
    const QImage image = painted(card, 2);
    EXPECT_THAT(at(image, {20, 60}), IsNear(QColor(0xE11D48)));
    // The swatch begins at 7 like any picture, so x = 3 is still the card's margin.
    EXPECT_THAT(at(image, {3, 100}), IsNear(QColor(Qt::white))) << "the surface around the swatch";
}

TEST_F(CardFace, ALatePictureNeverLandsOnAnotherClip) {
    const ClipRef red = captureImage(filledImage({400, 300}, Qt::red));
    const ClipRef blue = captureImage(filledImage({400, 300}, Qt::blue));
    // The middle of the well, where a picture of any proportions covers the surface.
    const QPointF middle = CardMetrics::of(false).picture().center();

    ClipCardNSView card;
    card.setFrame({0, 0, 256, 224});
    card.configure(configOf(red), store);
    card.configure(configOf(blue), store);  // before the red picture has been read
    // Painting waits for all workers, so the red picture has had its chance to arrive late; the
    // card must drop it because it shows another clip by now.
    EXPECT_THAT(at(painted(card), middle), IsNear(QColor(Qt::blue)));

    ClipCardNSView reused;
    reused.setFrame({0, 0, 256, 224});
    const ClipRef green = captureImage(filledImage({400, 300}, Qt::green));
    reused.configure(configOf(green), store);
    reused.prepareForReuse();
    // A text clip brings no picture that could cover a late green one, so white here means that
    // the reuse really let go of it.
    reused.configure(configOf(capture("Some text")), store);
    EXPECT_THAT(at(painted(reused), middle), IsNear(QColor(Qt::white)));
}

TEST_F(CardFace, APictureCopiedFromAnotherFileOrLostIsPaintedAnewAndSaysSo) {
    ClipItem atX = *captureImage(filledImage({400, 300}, Qt::red));
    atX.filePaths = {"/a/x.png"};
    // A copy with the same id and the same stored picture; only the path differs, so the key has
    // to take in the name shown.
    ClipItem atY = atX;
    atY.filePaths = {"/b/y.png"};
    ClipItem lost = atY;
    lost.imageFilename.reset();
    lost.plainText = "Image (400 × 300)";
    // Has another id and other words but the same path, and still must look exactly like the lost
    // one.
    ClipItem lostElsewhere = lost;
    lostElsewhere.id = Uuid::random();
    lostElsewhere.plainText = "/b/y.png";
    // The cache is not emptied between calls, so a key that missed a difference would hand back
    // the earlier face and the comparisons would fail.
    const auto face = [&](const ClipItem& clip) {
        ClipCardNSView card;
        card.setFrame({0, 0, 256, 224});
        card.configure(configOf(makeClipRef(clip)), store);
        return painted(card);
    };
    EXPECT_TRUE(face(atX) != face(atY)) << "the header names the file";
    EXPECT_TRUE(face(atY) != face(lost));
    EXPECT_TRUE(face(lost) == face(lostElsewhere))
        << "the words that stood for the picture are not shown as if it were";
    // The name is the last part of the path, and the label says in words that the picture is gone.
    EXPECT_EQ(ClipCardNSView::accessibilityLabel(lost), "y.png, picture not kept, from Editor");
}

}  // namespace
}  // namespace quellio
