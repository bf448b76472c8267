/*
 * Checks the kit's colours, painting, motion and text setting, mostly by comparison. A picture
 * painted by the route under test is held against one made another way, such as through a bitmap
 * or without a clip, and the two must agree pixel for pixel. Colour tables, parsing and transforms
 * are held against written-out values instead. The motion tests poll with waitUntil until a value
 * arrives, since an animation needs time to run. Text tests read back the lines a layout chose, or
 * paint them and look at the pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/PinboardColor.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/PressFeedback.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelMotion.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

using Options = AccessibilityDisplayOptions;

/// Where two pictures first differ inside `area`, row by row, and how; empty where they are the same.
QString firstDifference(const QImage& one, const QImage& other, const QRect& area) {
    // QRect::bottom() and right() name the last row and column inside, top + height - 1, hence <=
    // in both loops; with < that row and column would go uncompared. `area` has to lie within both
    // pictures, as pixel() has no colour to give outside an image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (one.pixel(x, y) == other.pixel(x, y)) continue;
            // Each arg() fills the lowest marker left, so the calls must stay in the order of %1
            // to %4. Colours print as alpha, red, green, blue in hex, padded with blanks to eight
            // places: opaque red reads ffff0000.
            return QStringLiteral("%1,%2: %3 and %4")
                .arg(x)
                .arg(y)
                .arg(one.pixel(x, y), 8, 16)
                .arg(other.pixel(x, y), 8, 16);
        }
    }
    // An `area` without rows or columns ends here too, and so counts as the same.
    return {};
}

TEST(Tokens, SurfacesFollowAppearanceHoverAndOnlyTwoOptions) {
    struct Case {
        bool isDark;
        bool isHovered;
        Options options;
        QRgb expected;
    };
    // Increased contrast and reduced transparency lead to the same tone: a hovered light card goes
    // from F8FAFC to F4F6FA under either. The last row holds the third option to having no effect,
    // 262C3D with it as without.
    const Case cases[] = {
        {false, false, {.increaseContrast = true}, 0xFFFFFF},
        {false, true, {}, 0xF8FAFC},
        {false, true, {.increaseContrast = true}, 0xF4F6FA},
        {false, true, {.reduceTransparency = true}, 0xF4F6FA},
        {true, false, {}, 0x1E2331},
        {true, false, {.reduceTransparency = true}, 0x1B202C},
        {true, true, {}, 0x262C3D},
        {true, true, {.increaseContrast = true}, 0x2A3144},
        {true, true, {.differentiateWithoutColor = true}, 0x262C3D},
    };
    for (const Case& testCase : cases) {
        // rgb() reports full alpha on both sides, so this compares red, green and blue and leaves
        // alpha out. The key segment in the message tells which options were on.
        EXPECT_EQ(TovrelTokens::Card::surfaceColor(testCase.isDark, testCase.isHovered, testCase.options).rgb(),
                  QColor(testCase.expected).rgb())
            << testCase.isDark << testCase.isHovered << testCase.options.cacheKeySegment();
    }
    // One digit for each option at a fixed place, reduced transparency second and differentiating
    // without colour third, so that the two yield different keys.
    EXPECT_EQ(Options{}.cacheKeySegment(), "000");
    EXPECT_EQ(Options{.reduceTransparency = true}.cacheKeySegment(), "010");
    EXPECT_EQ(Options{.differentiateWithoutColor = true}.cacheKeySegment(), "001");

    // The expected colour is read from the other token, not written out: the two must stay equal
    // whatever the primary colour becomes.
    EXPECT_EQ(TovrelTokens::Card::mutedTextColor(true, true), TovrelTokens::Card::primaryTextColor(true));
    EXPECT_EQ(TovrelTokens::Card::mutedTextColor(false, false), QColor(0x475569));
    EXPECT_EQ(TovrelTokens::Card::hairlineColor(false, true), black(0.30));
    EXPECT_EQ(TovrelTokens::Card::hairlineColor(true, false), white(0.12));
    EXPECT_EQ(TovrelTokens::Toolbar::searchPlaceholderColor(true, false), QColor(0xC7D0DF));
    EXPECT_EQ(TovrelTokens::Toolbar::searchPlaceholderColor(false, false), QColor(0x475569));
    EXPECT_EQ(viewColor(PinboardColor::rose), QColor(0xE11D48));
}

TEST(Tokens, ColourCodesParseOrFallBack) {
    // Close to 4F46E5 but not equal to it: green is 0.27 × 255 = 68.85 here, while 0x46 is 70. The
    // two codes that parse therefore can't pass by falling back.
    const QColor fallback = QColor::fromRgbF(0.31F, 0.27F, 0.90F);
    // Either case is accepted, and so are a leading # and blanks or a line break around the code.
    EXPECT_EQ(colorFromHex("4f46e5"), QColor(0x4F46E5));
    EXPECT_EQ(colorFromHex(" #4F46E5\n"), QColor(0x4F46E5));
    EXPECT_EQ(colorFromHex("123456"), fallback) << "six digits without a letter are a number";
    EXPECT_EQ(colorFromHex("#12345"), fallback);
}

TEST(Backdrop, IsASolidColourWhereThePersonAsksForAPlainerPicture) {
    // Returns two samples. Column 20 of 40 lies clear of both 12-point corners, so row 1 there
    // shows the surface near its top. The centre of pixel 0,0 is about 16 points from the corner's
    // centre at 12,12, more than the radius, so a rounded shape leaves it clear.
    const auto middleOf = [](const SystemAppearance& appearance, bool isComposited) {
        QImage image(40, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StavelSurfaceBackdrop{.cornerRadius = 12, .isComposited = isComposited}.paint(painter, {0, 0, 40, 100},
                                                                                      appearance);
        painter.end();
        return std::pair(image.pixelColor(20, 1), image.pixelColor(0, 0));
    };
    const SystemAppearance plain{.isDark = true, .reduceTransparency = true};
    // A plainer picture is exactly the system's own colour, and which one depends on the option:
    // the window background for reduced transparency, the control background for increased
    // contrast.
    EXPECT_EQ(middleOf(plain, true).first, SystemColors::windowBackground(plain));
    const SystemAppearance contrast{.increaseContrast = true};
    EXPECT_EQ(middleOf(contrast, true).first, SystemColors::controlBackground(contrast));

    const auto [top, corner] = middleOf({.isDark = true}, true);
    // A QColor made from a bare RGB number is opaque, so equality demands full alpha as well as
    // the right tone.
    EXPECT_EQ(top, QColor(0x1C202C)) << "opaque with a compositor too: nothing blurs what lies behind";
    EXPECT_EQ(corner.alpha(), 0) << "rounded";
    const auto [opaqueTop, opaqueCorner] = middleOf({}, false);
    EXPECT_EQ(opaqueTop, QColor(0xF8FAFE));
    EXPECT_EQ(opaqueCorner.alpha(), 255) << "without a compositor the window's shape cuts the corners";
}

// Holds two overloads of paint to the same pixels: one takes the rectangle and paints straight
// into the target, the other takes a path and fills a bitmap that is then drawn in its place. The
// loops make 2 scales × 2 compositing modes × 3 looks × 5 rectangles × 2 offsets = 120
// comparisons.
TEST(Backdrop, PaintsFromWhatItKeepsThePixelsOfABitmapOfItWhole) {
    // As wide as the screen, at the panel's two heights; a sheet whose side ends halfway through a point; a card off
    // the origin and of a fractional size; a window too small for anything between its corners.
    const QRectF rects[] = {
        {0, 0, 2560, 328}, {0, 0, 2560, 250}, {0, 0, 617.5, 240}, {3, 5, 480.5, 301.25}, {0, 0, 120, 60}};
    const struct {
        SystemAppearance appearance;
        qreal radius;
    } looks[] = {{{}, 26}, {{.isDark = true}, 20}, {{.isDark = true, .reduceTransparency = true}, 26}};
    for (const qreal scale : {1.0, 2.0}) {
        for (const bool isComposited : {true, false}) {
            // With a compositor the picture needs an alpha channel for its clear corners; without
            // one it is opaque, and RGB32 has none.
            const QImage::Format format = isComposited ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
            for (const auto& look : looks) {
                const StavelSurfaceBackdrop backdrop{.cornerRadius = look.radius, .isComposited = isComposited};
                for (const QRectF& rect : rects) {
                    // A bitmap of all of it: the shape smoothed, or without a compositor the opaque rectangle that the
                    // window's shape cuts.
                    QImage bitmap((rect.size() * scale).toSize(), format);
                    bitmap.fill(Qt::transparent);
                    // Set before the painter opens, so that all drawing below is in points, each
                    // covering `scale` pixels across and down.
                    bitmap.setDevicePixelRatio(scale);
                    QPainter bitmapPainter(&bitmap);
                    bitmapPainter.setRenderHint(QPainter::Antialiasing, isComposited);
                    // Brings the rectangle's corner to the bitmap's origin; drawing the bitmap at
                    // rect.topLeft() later undoes this. Without it the card at 3,5 would be
                    // shifted twice and cut at its right and bottom.
                    bitmapPainter.translate(-rect.topLeft());
                    backdrop.paint(bitmapPainter, roundedPath(rect, look.radius), look.appearance);
                    bitmapPainter.end();
                    // In a window, and in a view that lies elsewhere in one.
                    for (const QPointF offset : {QPointF(0, 0), QPointF(7, 13)}) {
                        const auto paint = [&](const std::function<void(QPainter&)>& draw) {
                            // Leaves two points beyond the largest offset, 7 + 2 and 13 + 2, so
                            // that paint straying over the right or bottom edge still lands in the
                            // picture and is compared.
                            QImage image((QSizeF(rect.right() + 9, rect.bottom() + 15) * scale).toSize(), format);
                            image.fill(isComposited ? Qt::transparent : Qt::black);
                            image.setDevicePixelRatio(scale);
                            QPainter painter(&image);
                            painter.setRenderHint(QPainter::Antialiasing);
                            painter.translate(offset);
                            draw(painter);
                            return image;
                        };
                        const QImage kept =
                            paint([&](QPainter& painter) { backdrop.paint(painter, rect, look.appearance); });
                        const QImage whole =
                            paint([&](QPainter& painter) { painter.drawImage(rect.topLeft(), bitmap); });
                        // Converted to std::string so that a failure prints the place and both
                        // colours as text.
                        EXPECT_EQ(firstDifference(kept, whole, kept.rect()).toStdString(), "")
                            << rect.width() << "x" << rect.height() << " at " << scale << " moved by " << offset.x()
                            << ", composited " << isComposited << ", dark " << look.appearance.isDark << ", radius "
                            << look.radius;
                    }
                }
            }
        }
    }
}

TEST(Backdrop, PaintsUnderAClipOfManyRectanglesWhatItPaintsThereUnclipped) {
    const QRectF rect(0, 0, 2560, 328);
    for (const qreal scale : {1.0, 2.0}) {
        for (const bool isComposited : {true, false}) {
            for (const qreal radius : {26.0, 20.0}) {
                const auto paint = [&](const std::optional<QRegion>& clip) {
                    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    image.setDevicePixelRatio(scale);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    if (clip) painter.setClipRegion(*clip);
                    StavelSurfaceBackdrop{.cornerRadius = radius, .isComposited = isComposited}.paint(painter, rect,
                                                                                                      {});
                    return image;
                };
                const QImage whole = paint(std::nullopt);
                // A few pixels near the top, and a wide area below that ends one column further each time.
                for (int right = 100; right < 132; ++right) {
                    // The parts share no row, 3 to 4 against 10 and below, so the region remains
                    // two rectangles and is never a plain rectangular clip. The height of 400
                    // reaches past the 328 points painted; the surplus falls off the image.
                    const QRegion clip = QRegion(5, 3, 20, 2) + QRegion(0, 10, right, 400);
                    // Copying and then clearing takes over size, format and pixel ratio from
                    // `whole`. The fill detaches the copy, so `whole` itself keeps its pixels for
                    // the next width.
                    QImage expected = whole;
                    expected.fill(Qt::transparent);
                    QPainter copier(&expected);
                    copier.setClipRegion(clip);
                    // Source puts the pixels down with their alpha as it is, instead of blending
                    // them with what lies there.
                    copier.setCompositionMode(QPainter::CompositionMode_Source);
                    copier.drawImage(QPointF(), whole);
                    copier.end();
                    const QImage clipped = paint(clip);
                    // The whole images are compared first, and the first difference is searched
                    // for only on a mismatch.
                    if (clipped == expected) continue;
                    ADD_FAILURE() << firstDifference(clipped, expected, clipped.rect()).toStdString() << " at " << scale
                                  << ", composited " << isComposited << ", radius " << radius << ", right " << right;
                    // One report for each scale, compositing mode and radius is enough; going on
                    // could repeat it for up to 32 widths.
                    break;
                }
            }
        }
    }
}

TEST(Shapes, ARoundedShapePaintedUnderAClipPaintsThereWhatItPaintsWhole) {
    const QRectF card(0.5, 0.5, 256, 224);
    const auto paint = [&](qreal scale, std::optional<QRect> clip) {
        QImage image = makeBitmap({257, 225}, scale);
        QPainter painter(&image);
        if (clip) painter.setClipRect(*clip);
        fillRounded(painter, card, 14, QColor(250, 250, 252));
        // The radius shrinks with the inset, 14 - 2.5 = 11.5, which keeps the ring's corners
        // centred where the card's are: 0.5 + 14 and 3 + 11.5 are both 14.5.
        strokeRounded(painter, inset(card, 2.5, 2.5), 11.5, QColor(10, 132, 255, 200), 1.5);
        strokeRounded(painter, card, 14, QColor(0, 0, 0, 30), 1);
        return image;
    };
    // Where a key cap lies, near a corner; deep inside; close in to a corner; across an edge; over the rings; inside
    // them.
    const QRect clips[] = {{200, 202, 44, 16}, {100, 100, 40, 20}, {236, 204, 16, 16},
                           {100, 215, 40, 12}, {1, 100, 6, 20},    {20, 20, 200, 180}};
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        const QImage whole = paint(scale, std::nullopt);
        for (const QRect& clip : clips) {
            const QImage clipped = paint(scale, clip);
            // The clip in pixels, rounded outward to take in partly covered ones. QRect::right()
            // is the last column inside, hence + 1 before scaling and - 1 after. For the clip
            // 1,100 of 6 by 20 at 1.5, the columns run from floor(1.5) = 1 to ceil(7 × 1.5) - 1 =
            // 10.
            const QRect pixels(QPoint(qFloor(clip.left() * scale), qFloor(clip.top() * scale)),
                               QPoint(qCeil((clip.right() + 1) * scale) - 1, qCeil((clip.bottom() + 1) * scale) - 1));
            int differing = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb expected = pixels.contains(x, y) ? whole.pixel(x, y) : 0;
                    // Counts only pixels at least one in from the rim. At scale 1.5 a clip edge
                    // can fall inside a pixel, as at 1.5 for a left edge of 1, and whether that
                    // pixel is painted is a matter of rounding, not of the shape.
                    differing += clipped.pixel(x, y) != expected && pixels.adjusted(1, 1, -1, -1).contains(x, y);
                }
            }
            EXPECT_EQ(differing, 0) << "clip " << clip.x() << "," << clip.y() << " at " << scale;
        }
    }
}

TEST(Shapes, AKeptRoundedShapePaintsWhatItsOutlineFills) {
    const struct {
        QRectF rect;
        qreal radius;
        QColor color;
    } shapes[] = {{{2, 3, 256, 224}, 14, QColor(250, 250, 252)},
                  {{4, 4, 255.5, 223.25}, 13, QColor(10, 132, 255, 200)},
                  {{0, 0, 40.75, 18.5}, 9, QColor(0, 0, 0, 30)}};
    // A clip over everything turns the kept picture off, unless it is a plain rectangle.
    QPainterPath everything;
    // The fifth point, 0,120, lies on the left edge. The area is still the whole 270 by 240, but
    // the path is no longer a four-cornered rectangle that could be treated as a rectangular clip.
    everything.addPolygon(QPolygonF({{0, 0}, {270, 0}, {270, 240}, {0, 240}, {0, 120}}));
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        for (const auto& [rect, radius, color] : shapes) {
            for (const qreal ring : {0.0, 1.0, 1.5}) {
                // The structured bindings are copied in by name, since not every compiler lets a
                // lambda capture them directly.
                const auto paint = [&, rect = rect, radius = radius, color = color](bool plainly) {
                    QImage image = makeBitmap({270, 240}, scale);
                    // A ground that is neither clear nor opaque makes a difference in blending
                    // show in both colour and alpha.
                    image.fill(QColor(30, 60, 90, 120));
                    QPainter painter(&image);
                    if (!plainly) painter.setClipPath(everything);
                    // A ring width of 0 stands for the filled shape, so one loop covers fills and
                    // outlines.
                    ring > 0 ? strokeRounded(painter, rect, radius, color, ring)
                             : fillRounded(painter, rect, radius, color);
                    painter.end();
                    return image;
                };
                EXPECT_EQ(paint(true), paint(false)) << rect.width() << " at " << scale << ", ring " << ring;
                // The same shape was painted plainly just above, so both of these come after it
                // and must not differ from one use to the next.
                EXPECT_EQ(paint(true), paint(true)) << "from the kept picture";
            }
        }
    }
}

TEST(Shapes, TheVisiblePartsOfABitmapHoldEachOfItsPixelsThatIsNotClearOnce) {
    const auto withPixels = [](QSize size, std::initializer_list<QPoint> pixels) {
        QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        // Alpha 1 of 255 is the faintest pixel that is not clear, and black has zero in its colour
        // channels, so only a search that looks at alpha finds it.
        for (const QPoint pixel : pixels) bitmap.setPixel(pixel, qRgba(0, 0, 0, 1));
        return bitmap;
    };
    QImage ring = makeBitmap({257, 225}, 1);
    QPainter painter(&ring);
    strokeRounded(painter, {0.5, 0, 256, 224.5}, 16, QColor(0, 0, 0, 30), 0.75);
    painter.end();
    const QImage bitmaps[] = {withPixels({1, 1}, {{0, 0}}),
                              withPixels({13, 9}, {{12, 8}, {12, 0}, {0, 8}, {7, 7}, {8, 8}}),
                              withPixels({300, 17}, {{299, 16}, {150, 3}, {151, 12}}), ring};
    for (const QImage& bitmap : bitmaps) {
        const std::vector<QRect> parts = visibleParts(bitmap);
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixel(x, y) == 0) continue;
                // None means a pixel is lost when only the parts are drawn. Two means it is
                // blended twice and comes out too dark: alpha 30 over itself gives about 56.
                EXPECT_EQ(std::ranges::count_if(parts, [&](const QRect& part) { return part.contains(x, y); }), 1)
                    << x << "," << y << " of " << bitmap.width();
            }
        }
        for (const QRect& part : parts) EXPECT_TRUE(bitmap.rect().contains(part)) << part.x() << "," << part.y();
    }
    EXPECT_TRUE(visibleParts(withPixels({20, 20}, {})).empty());
    // One rectangle for each pixel would satisfy the loop above; this bound rules such a split
    // out.
    EXPECT_LT(visibleParts(ring).size(), 8u);
}

TEST(Motion, ScalesAboutTheMiddle) {
    // Scaling about the middle is a scale plus a shift of middle × (1 - scale): 128 × 0.015 = 1.92
    // across and 112 × 0.015 = 1.68 down.
    const QTransform pressed = TovrelMotion::centeredScaleTransform(0.985, {0, 0, 256, 224});
    EXPECT_NEAR(pressed.m11(), 0.985, 1e-9);
    EXPECT_NEAR(pressed.dx(), 1.92, 1e-9);
    EXPECT_NEAR(pressed.dy(), 1.68, 1e-9);
    // An empty rectangle, or a scale that is not a finite number, must give no transform at all,
    // as NaN or infinity in a matrix would spoil all that is drawn through it.
    EXPECT_TRUE(TovrelMotion::centeredScaleTransform(0.5, {}).isIdentity());
    EXPECT_TRUE(TovrelMotion::centeredScaleTransform(std::nan(""), {0, 0, 10, 10}).isIdentity());
    EXPECT_TRUE(TovrelMotion::centeredScaleTransform(INFINITY, {0, 0, 10, 10}).isIdentity());
}

TEST(Motion, AChangeOfMindStartsFromTheValueOnScreen) {
    // Declared before the value so that it outlives the callback, which refers to it.
    int changes = 0;
    AnimatedValue<qreal> value(0, [&] { ++changes; });
    value.animateTo(1, 0.5);
    ASSERT_TRUE(waitUntil([&] { return value.value() > 0.3; }));
    const qreal onScreen = value.value();
    value.animateTo(0, 0.5);
    // The comparison is exact, so neither reading the value nor giving it a new target may move
    // it.
    EXPECT_EQ(value.value(), onScreen) << "no jump back to 0 or on to 1";
    ASSERT_TRUE(waitUntil([&] { return !value.isAnimating(); }));
    EXPECT_EQ(value.value(), 0);
    // More than two changes means steps were shown on the way, not just the two ends.
    EXPECT_GT(changes, 2);

    value.animateTo(1, 10);
    // Setting a value ends the running animation at once, here long before its 10 seconds are
    // over, and nothing may carry it on towards 1.
    value.set(0.5);
    EXPECT_FALSE(value.isAnimating());
    EXPECT_EQ(value.value(), 0.5);
}

TEST(Motion, APressUnderReducedMotionOnlyDims) {
    PressFeedback press({.pressedScale = 0.96, .pressedOpacity = 0.88}, [] {});
    press.setPressed(true, true);
    // Each try applies the feedback to a fresh painter and reads back what it set. An identity
    // transform shows that the 0.96 scale is not in use. Opacity must come within 1e-6 of 0.88, so
    // the wait lasts until the dimming is complete. The image only gives the painter something to
    // work on; its pixels are never read.
    ASSERT_TRUE(waitUntil([&] {
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        press.apply(painter, {0, 0, 10, 10});
        return painter.transform().isIdentity() && std::abs(painter.opacity() - 0.88) < 1e-6;
    }));
}

TEST(Text, WrapsToItsLimitAndEndsTheLastLineWithAnEllipsis) {
    const QString words = "one two three four five six seven eight nine ten eleven twelve";
    const Font font = Font::system(12.5);
    // The box is far taller than the text needs, so it is the limit of two lines that cuts it.
    const TextLayout limited(words, {.font = font, .lineBreak = LineBreak::wordWrap, .maxLines = 2}, {60, 1000});
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_TRUE(limited.isTruncated());
    EXPECT_TRUE(limited.lineText(1).endsWith(u'…')) << limited.lineText(1).toStdString();
    EXPECT_LE(limited.size().width(), 60);

    const TextAttributes spaced{.font = font, .lineBreak = LineBreak::wordWrap, .lineSpacing = 2};
    // No line limit here: the height decides. Spacing counts between lines and not after the last,
    // so two lines need 2 × line height + 2. Counting it after each line would ask for + 4 and
    // leave room for only one.
    const TextLayout boxed(words, spaced, {60, 2 * font.lineHeight() + 2});
    EXPECT_EQ(boxed.lineCount(), 2) << "the box holds two lines and the space between them";
    EXPECT_EQ(boxed.size().height(), 2 * font.lineHeight() + 2);

    const TextLayout whole("short", {.font = font, .lineBreak = LineBreak::wordWrap, .maxLines = 8}, {200, 1000});
    EXPECT_FALSE(whole.isTruncated());
    EXPECT_EQ(whole.lineCount(), 1);
}

TEST(Text, TextOfManyUnitsForEachCharacterStillFillsEveryLine) {
    const TextAttributes attributes{.font = Font::system(12.5), .lineBreak = LineBreak::characterWrap, .maxLines = 8};
    QString families;
    // 200 characters make 2,200 units. A layout that judged from the number of units how much text
    // to set could run out before eight lines are full.
    for (int count = 0; count < 200; ++count) families += u"👩‍👩‍👧‍👦";  // eleven units, one character
    const TextLayout layout(families, attributes, {60, 1000});
    ASSERT_EQ(layout.lineCount(), 8);
    QString shown;
    // Only the first seven lines are joined, as the eighth ends in an ellipsis that the source
    // does not contain.
    for (int line = 0; line < 7; ++line) shown += layout.lineText(line);
    EXPECT_EQ(shown, families.left(shown.size())) << "no character lost between lines";
    EXPECT_TRUE(layout.lineText(7).endsWith(u'…'));

    // 22 units are exactly two families, so the text ends between characters and has to fit
    // without being cut.
    const TextLayout whole(families.left(22), attributes, {60, 1000});
    EXPECT_FALSE(whole.isTruncated());
}

TEST(Text, TruncatesInTheMiddleOrAtTheTailOnOneLine) {
    const QString name = "Quarterly report for the board, final version.pdf";
    const Font font = Font::system(12, FontWeight::semibold);
    const TextLayout middle(name, {.font = font, .lineBreak = LineBreak::truncateMiddle}, {120, 20});
    EXPECT_TRUE(middle.lineText(0).contains(u'…'));
    EXPECT_TRUE(middle.lineText(0).endsWith(".pdf")) << middle.lineText(0).toStdString();
    EXPECT_LE(middle.size().width(), 120);

    // With no line break given, one line cut at its tail is the default.
    const TextLayout tail(name, {.font = font}, {120, 20});
    EXPECT_TRUE(tail.lineText(0).startsWith("Quarterly"));
    EXPECT_TRUE(tail.lineText(0).endsWith(u'…'));

    const TextLayout huge(QString(10 << 20, u'x'), {.font = font}, {120, 20});
    EXPECT_LT(huge.lineText(0).size(), 100) << "only what can be seen is set";
}

TEST(Text, KeepsTheLayoutOfATextOnOneLineAsOfOneInABox) {
    const TextAttributes attributes{.font = Font::system(12)};
    for (const QSizeF box : {QSizeF(TextLayout::kUnbounded, TextLayout::kUnbounded), QSizeF(120, 20)}) {
        // Addresses are compared, not contents: the same text, attributes and box must bring back
        // the very same object, and a text one digit apart another. The pointer is never followed.
        const TextLayout* first = &rememberedLayout("10,000 matches", attributes, box);
        EXPECT_EQ(&rememberedLayout("10,000 matches", attributes, box), first) << box.width();
        EXPECT_NE(&rememberedLayout("10,001 matches", attributes, box), first) << box.width();
    }
}

TEST(Text, ColoursItsRanges) {
    QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Covers the four capitals and stops before the space.
    const TextSpan highlight{.start = 0, .length = 4, .background = QColor(Qt::yellow)};
    drawText(painter, {0, 0, 200, 30}, "MMMM mmmm", {.font = Font::system(20)}, {highlight});
    painter.end();
    bool hasYellow = false;
    // The letters cover and smooth part of row 20, so one pixel of unmixed yellow anywhere along
    // it is enough and no fixed column is relied on.
    for (int x = 0; x < 200; ++x) hasYellow |= image.pixelColor(x, 20) == QColor(Qt::yellow);
    EXPECT_TRUE(hasYellow);
    EXPECT_EQ(image.pixelColor(190, 20), QColor(Qt::white)) << "the background stops with its range";
}

// Paints each text twice: once with the spans given to the layout when it is built, once with the
// same spans handed to paint on a layout built without them. Colouring must not move a letter or
// change a line's end, or the pictures part.
TEST(Text, MarksPaintWhatTheirSpansPaintSetWithTheText) {
    struct Case {
        QString text;
        TextAttributes attributes;
        QSizeF box;
        /// Starts and lengths.
        std::vector<std::pair<int, int>> marks;
    };
    const QString words = "a budget for the budget of the year, and the budget again in spring and in summer";
    const Font font = Font::system(12.5);
    const QColor ink(Qt::black);
    // Marks may run past what is there: 45 + 40 = 85, while the text has 81 characters. In the
    // file name they are the first 12 and the last 11 of 40, so a cut in the middle is approached
    // from both sides.
    const Case cases[] = {
        {words,
         {.font = font, .color = ink, .lineBreak = LineBreak::wordWrap, .maxLines = 3},
         {120, 200},
         {{2, 6}, {13, 30}, {45, 40}}},
        {words, {.font = font, .color = ink, .alignment = TextAlignment::right}, {150, 20}, {{2, 6}, {17, 60}}},
        {"budget notes from the spring meeting.txt",
         {.font = font, .color = ink, .lineBreak = LineBreak::truncateMiddle},
         {150, 20},
         {{0, 12}, {29, 11}}},
    };
    for (const Case& test : cases) {
        std::vector<TextSpan> marks;
        for (const auto& [start, length] : test.marks) {
            marks.push_back(
                {.start = start, .length = length, .foreground = ink, .background = QColor(255, 200, 0, 120)});
        }
        const auto paint = [&](const auto& draw) {
            QImage image(220, 80, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            draw(painter);
            return image;
        };
        const QImage set = paint([&](QPainter& painter) {
            TextLayout(test.text, test.attributes, test.box, marks).paint(painter, {10, 10});
        });
        const QImage marked = paint([&](QPainter& painter) {
            TextLayout(test.text, test.attributes, test.box).paint(painter, {10, 10}, marks);
        });
        EXPECT_EQ(firstDifference(set, marked, set.rect()), "") << test.text.toStdString();
    }
}

TEST(Text, CutsOnlyBetweenCharactersWhereverItIsCut) {
    const QString family = "👨‍👩‍👧‍👦";
    const QString flag = "🇫🇷";
    // Card texts wrap or end in an ellipsis, titles and summaries end in one, file names lose their middle, tab names
    // are clipped.
    const struct {
        LineBreak lineBreak;
        int maxLines;
    } places[] = {{LineBreak::wordWrap, 8},
                  {LineBreak::characterWrap, 4},
                  {LineBreak::truncateTail, 1},
                  {LineBreak::truncateMiddle, 1},
                  {LineBreak::clip, 1}};
    const auto isWholeCharactersOf = [](const QString& piece, const QString& whole) {
        const std::u16string_view units(QStringView(whole).utf16(), static_cast<std::size_t>(whole.size()));
        // Tries each place where the piece occurs, as the same emoji come several times in the
        // text, and one place with both ends between characters is enough. An index is such a
        // boundary when characterStart returns it unchanged. Half a flag starts well at unit 0 but
        // ends at unit 2 of the flag's 4, so it fails.
        for (qsizetype at = whole.indexOf(piece); at >= 0; at = whole.indexOf(piece, at + 1)) {
            const auto start = static_cast<std::size_t>(at);
            const std::size_t end = start + static_cast<std::size_t>(piece.size());
            if (text::characterStart(units, start) == start && text::characterStart(units, end) == end) return true;
        }
        return false;
    };
    for (int before = 0; before < 6; ++before) {
        // The beginning grows by "ab ", a family and a flag in turn, which moves the rest by 0, 3,
        // 14, 18, 21 and 32 units, so that the same widths cut at different places.
        QString whole;
        for (int index = 0; index < before; ++index)
            whole += index % 3 == 0 ? QString("ab ") : index % 3 == 1 ? family : flag;
        whole += family + flag + family + "tail" + flag + family;
        for (const auto& [lineBreak, maxLines] : places) {
            for (int width = 10; width < 220; width += 6) {
                const TextLayout layout(whole,
                                        {.font = Font::system(12.5), .lineBreak = lineBreak, .maxLines = maxLines},
                                        {qreal(width), 1000});
                for (int line = 0; line < layout.lineCount(); ++line) {
                    // The ellipsis is not part of the source, so the text on either side of it is
                    // checked by itself. At the end of a line it leaves an empty piece, which
                    // passes.
                    for (const QString& piece : layout.lineText(line).split(u'…')) {
                        EXPECT_TRUE(piece.isEmpty() || isWholeCharactersOf(piece.trimmed(), whole))
                            << layout.lineText(line).toStdString() << " at " << width;
                    }
                }
            }
        }
    }
}

TEST(Text, DrawsEmojiInColourAndWholeInBothTypefaces) {
    const auto colouredPixels = [](const QString& emoji, const Font& font) {
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawText(painter, {0, 0, 60, 40}, emoji, {.font = font});
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Black, white and the greys between have a saturation of 0, so a glyph drawn in plain
            // black ink adds nothing to the count.
            for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).hsvSaturation() > 100;
        }
        return count;
    };
    // Each of these the typefaces have in black and white.
    for (const Font font : {Font::system(20), Font::monospaced(20)}) {
        for (const QString emoji : {"❤️", "⚠️", "▶️", "☀️", "1️⃣", "#️⃣"}) {
            EXPECT_GT(colouredPixels(emoji, font), 40) << emoji.toStdString();
        }
        // Each is one glyph: not two letters, a digit and a box, or a flag and a rainbow.
        for (const QString emoji : {"🇫🇷", "1️⃣", "#️⃣", "🏳️‍🌈", "❤️‍🔥"}) {
            // A sequence that fell apart into two full-width glyphs would measure about twice a
            // single emoji; 1.5 lies between one and two and leaves room for glyphs of slightly
            // different widths.
            EXPECT_LT(textWidth(emoji, font), 1.5 * textWidth("😀", font)) << emoji.toStdString();
        }
    }
}

}  // namespace
}  // namespace quellio
