/*
 * Checks the loupe's free functions with tables of input and expected result: where its window
 * goes, how lines are counted, and what is said about recognized text and screenshot files. No
 * window is opened and the tests share no state, so they can run in any order. The geometry tests
 * pass a visible frame, a panel frame and 60 of toolbar height, and compare whole rectangles; a
 * changed margin or limit therefore shows up in several rows at once.
 */
#include <gmock/gmock.h>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Loupe/LoupeFacts.h"
#include "TovrelUI/Panel/StavelPanelController.h"

namespace quellio {
namespace {

TEST(LoupeFacts, FramesTheLoupeAboveThePanel) {
    // The panel's top edge is 12 + the room below the loupe from the top of the visible frame.
    const auto panelWithRoom = [](QRect visible, int room) {
        // With a visible top of 0 and a room of 400 the panel starts at 412, and the loupe's
        // expected foot is 16 + 384 = 400, so the 12 between them stays free.
        return QRect(visible.left() + 14, visible.top() + room + 12, visible.width() - 28, 328);
    };
    // An anchor centres the loupe until a side stops it. Anchor 720 with width 1242 gives 720 -
    // 621 = 99, while anchor 1400 is held at 1440 - 14 - 1242 = 184. Without an anchor it starts 6
    // inside the panel's leading side: 14 + 6 = 20, or 1440 - 20 - 1242 = 178 from right to left.
    // A room of 150 is still used whole; at 149 the loupe moves over the panel, to 161 + 60 = 221,
    // with 328 - 60 - 6 = 262 of height.
    const struct {
        QRect visible;
        int room;
        std::optional<double> anchor;
        bool isRTL;
        QRect frame;
    } cases[] = {
        {{0, 0, 800, 2000}, 1000, 400, false, {60, 240, 680, 760}},
        {{0, 0, 1000, 2000}, 1000, 500, false, {72, 240, 855, 760}},
        {{0, 0, 1440, 2000}, 1000, 720, false, {99, 240, 1242, 760}},
        {{0, 0, 1920, 2000}, 1000, 960, false, {220, 240, 1480, 760}},
        {{0, 0, 348, 2000}, 400, 0, false, {0, 16, 348, 384}},
        {{0, 0, 349, 2000}, 400, 0, false, {14, 16, 321, 384}},
        {{0, 0, 1440, 2000}, 290, 0, false, {14, 0, 1242, 290}},
        {{0, 0, 1440, 2000}, 150, 0, false, {14, 0, 1242, 150}},
        {{0, 0, 1440, 2000}, 149, 0, false, {20, 221, 1242, 262}},
        {{0, 0, 1440, 2000}, 400, 1400, false, {184, 16, 1242, 384}},
        {{0, 0, 1440, 2000}, 400, std::nullopt, false, {20, 16, 1242, 384}},
        {{0, 0, 1440, 2000}, 400, std::nullopt, true, {178, 16, 1242, 384}},
        {{100, 50, 1440, 2000}, 400, std::nullopt, false, {120, 66, 1242, 384}},
    };
    for (const auto& [visible, room, anchor, isRTL, frame] : cases) {
        EXPECT_EQ(LoupeFacts::frame(visible, panelWithRoom(visible, room), 60, anchor, isRTL), frame)
            << visible.width() << " wide, " << room << " high";
    }
}

TEST(LoupeFacts, StandsOverThePanelsCardsWhereTheRoomAboveIsTooLow) {
    // In points, the panel as it stands on each screen, with 60 of toolbar above its cards. Over the panel, the loupe
    // stays 6 inside its sides and its foot.
    const struct {
        const char* screen;
        QRect visible;
        int panelHeight;
        QRect frame;
    } cases[] = {
        // 1366 x 768 at scale 2, on its own and as a second screen; 30 points above the panel.
        {"1366x768 at 2", {0, 0, 683, 384}, 328, {20, 102, 643, 262}},
        {"beside another", {1920, 100, 683, 384}, 328, {1940, 202, 643, 262}},
        // 1920 x 1080 at scale 2: 186 points above the default panel are enough; 54 above the highest are not.
        {"1920x1080 at 2", {0, 0, 960, 540}, 328, {20, 0, 820, 186}},
        {"a high panel", {0, 0, 960, 540}, 460, {20, 126, 820, 394}},
        // The cards of a compact panel leave less, but still more than the 34 points above it.
        {"a compact panel", {0, 0, 683, 250}, 190, {20, 106, 643, 124}},
        {"a panel at the top", {0, 0, 1440, 400}, 386, {20, 60, 1242, 320}},
    };
    for (const auto& [screen, visible, panelHeight, frame] : cases) {
        // The panel frame comes from the panel's own controller, so these rows also depend on how
        // it clamps a height to the screen.
        const QRect loupe = LoupeFacts::frame(visible, StavelPanelController::clampedFrame(visible, panelHeight), 60,
                                              std::nullopt, false);
        EXPECT_EQ(loupe, frame) << screen;
        // Checked apart from the exact frame, because a loupe that leaves the visible frame would
        // be wrong even if a row's numbers were changed to match it.
        EXPECT_TRUE(visible.contains(loupe)) << screen;
    }
}

TEST(LoupeFacts, CountsLinesAsTheReaderSeesThem) {
    // A \r\n pair ends one line, not two, and a lone \r ends none. A break at the very end opens
    // one more line, so "trailing\n" counts 2.
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 1}, {"one", 1}, {"a\n\nb", 3}, {"a\r\nb\r\nc", 3}, {"trailing\n", 2}, {"a\rb", 1}};
    for (const auto& [text, lines] : cases) EXPECT_EQ(LoupeFacts::lineCount(text), lines) << text;
}

TEST(LoupeFacts, CleansRecognisedTextOnlyWhenSomethingIsLeft) {
    const auto cleaned = [](std::optional<std::string> ocr) {
        return LoupeFacts::cleanedOCR(ClipItem{.kind = ClipKind::image, .ocrText = std::move(ocr)});
    };
    // Text that is absent and text of nothing but white space both come out as no value, so a
    // caller has one case to test for. Otherwise only the ends are trimmed: the space inside
    // "Total 42" stays.
    EXPECT_EQ(cleaned(std::nullopt), std::nullopt);
    EXPECT_EQ(cleaned(" \n\t"), std::nullopt);
    EXPECT_EQ(cleaned("  Total 42 \n"), "Total 42");
}

TEST(LoupeFacts, SaysWhyAPictureHasNoTextWhereRecognitionDidNotRun) {
    using Failure = TextRecognitionFailure;
    // A clip whose ocrText holds a value gets no reason, even when a failure is reported with it.
    // Without a value the reason is the picture's size, then the reported failure, and with
    // neither of them that recognition is still to come.
    struct Case {
        std::optional<std::string> ocr;
        PixelSize size;
        std::optional<Failure> failure;
        std::optional<std::string> why;
    };
    const Case cases[] = {
        {"", {800, 600}, std::nullopt, std::nullopt},
        {"", {800, 600}, Failure::libraryMissing, std::nullopt},
        {std::nullopt, {9000, 20}, std::nullopt, "This picture is too large for text recognition."},
        {std::nullopt,
         {800, 600},
         Failure::libraryMissing,
         "Text recognition is off: its library, libtesseract, is not installed."},
        {std::nullopt,
         {800, 600},
         Failure::languageDataMissing,
         "Text recognition is off: its English data, tesseract-ocr-eng, is not installed."},
        {std::nullopt, {800, 600}, std::nullopt, "Text in this picture has not been recognized yet."},
    };
    for (const auto& [ocr, size, failure, why] : cases) {
        const ClipItem clip{.kind = ClipKind::image, .imageSize = size, .ocrText = ocr};
        EXPECT_EQ(LoupeFacts::whyNoRecognizedText(clip, failure), why) << size.width << " " << ocr.has_value();
    }
}

TEST(LoupeFacts, NamesAScreenshotFileOnlyWhenTheTitleSaysSomethingElse) {
    // A name comes back only for an image clip whose file is named as a screenshot and whose title
    // differs from that name. It is the last part of the path, without its folders. The last check
    // gives the same file name to a clip of another kind and expects nothing.
    const auto clip = [](std::string path) {
        return ClipItem{.kind = ClipKind::image, .filePaths = {std::move(path)}};
    };
    const std::string shot = "Screenshot from 2024-01-05 10-32-11.png";
    EXPECT_EQ(LoupeFacts::screenshotFileName(clip("/home/a/Pictures/" + shot), "Screenshot 10:32"), shot);
    EXPECT_EQ(LoupeFacts::screenshotFileName(clip("/home/a/Pictures/" + shot), shot), std::nullopt);
    EXPECT_EQ(LoupeFacts::screenshotFileName(clip("/home/a/holiday.png"), "Holiday"), std::nullopt);
    EXPECT_EQ(LoupeFacts::screenshotFileName(ClipItem{.kind = ClipKind::file, .filePaths = {shot}}, "x"), std::nullopt);
}

}  // namespace
}  // namespace quellio
