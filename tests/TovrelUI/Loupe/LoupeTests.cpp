/*
 * Runs the loupe window against a real model, panel and fake pasteboard, and reads back what its
 * columns show. A test captures clips, and preview() selects one, attaches the loupe above the
 * panel and flushes the model's changes so that the view has the clip before anything is checked.
 * Actions are pressed by their shown title, and their effect is read from the pasteboard, the
 * selection or the view. The later tests turn to the text view: they send it mouse events, scroll
 * it and compare its lines with a layout of the whole text. Painting and laying out ahead happen
 * in the event loop, so such checks grab the widget first or wait with a condition.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <iostream>
#include <map>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelUI/Cards/ClipThumbnailView.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/WrappedLineStarts.h"
#include "TovrelUI/Loupe/LoupeButtons.h"
#include "TovrelUI/Loupe/LoupeDetailsColumn.h"
#include "TovrelUI/Loupe/LoupeOverlayView.h"
#include "TovrelUI/Loupe/LoupePanelController.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"
#include "TovrelUI/Loupe/LoupeTextView.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Not;

// Converts to UTF-8, so that expected titles with signs such as ↩ and · can be written as plain
// literals in the matchers.
std::vector<std::string> strings(const QStringList& texts) {
    std::vector<std::string> result;
    for (const QString& text : texts) result.push_back(text.toStdString());
    return result;
}

// Members are destroyed in reverse order, so the loupe goes before the panel it is attached to,
// and both go before the model in the base class. Keep the panel declared first.
class Loupe : public testing::Test, public ModelFixture {
public:
    Loupe() {
        // Opening the loupe through the model shows the window here, as an owner of both would do.
        // Closing is not acted on.
        model().onLoupeVisibilityChanged = [this](bool) {
            if (model().isLoupeOpen()) show();
        };
        // QRect::bottom() is top + height - 1, so the panel's top is 899 - 342 = 557. With the 12
        // between them the loupe's foot is at 545, which the geometry expected further down relies
        // on.
        panel.setGeometry(kVisible.left() + 14, kVisible.bottom() - 342, kVisible.width() - 28, 328);
    }

    void show() {
        // The panel must be visible first: a loupe attached to a hidden panel stays hidden itself.
        if (!panel.isVisible()) panel.show();
        loupe.attachAndShow(panel, {.visibleFrame = kVisible});
        drainEvents();
    }

    /// Shows the clip as the only selection.
    void preview(const ClipRef& clip) {
        model().selectSingle(clip->id);
        show();
        // The selection reaches the view only with the model's pending changes; without the flush
        // the check below could still see the clip shown before.
        model().flushChanges();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run and may fail as a consequence.
        ASSERT_EQ(view().clip(), model().itemByID(clip->id));
    }

    LoupeOverlayView& view() { return loupe.view(); }
    LoupeDetailsColumn& details() { return view().detailsColumn(); }
    // Read anew at each call, so a check sees what the column shows at that moment.
    std::vector<std::string> texts() { return strings(details().texts()); }
    std::vector<std::string> actions() { return strings(details().actionTitles()); }

    // Several expected sizes follow from this frame: the panel is 1440 - 28 = 1412 wide and the
    // loupe 1242.
    static constexpr QRect kVisible{0, 0, 1440, 900};
    KeyableOverlayPanel panel;
    LoupePanelController loupe{model()};
};

TEST_F(Loupe, ShowsEachKindWithItsDetailsAndActions) {
    // Each \r\n counts as one character and one line break: a, break, b, break, c make the 5
    // characters and 3 lines expected below, though the string has 7 bytes.
    const ClipRef text = capture("a\r\nb\r\nc");
    const ClipRef link = capture(ClipItem{.kind = ClipKind::link, .plainText = "https://example.org/a"});
    const ClipRef color = capture(ClipItem{.kind = ClipKind::color, .plainText = "#ffffff", .hexColor = "#ffffff"});
    // The spaces around the recognized text are there to be trimmed: the details must show "Total
    // 42". Having such text also turns the second action from "Plain Text" into "Copy Text", as
    // the photo without it shows.
    const ClipRef scan = captureImage(filledImage({40, 30}), "  Total 42  ");
    const ClipRef photo = captureImage(filledImage({30, 40}, Qt::red));
    const ClipRef files = capture(ClipItem{.kind = ClipKind::file,
                                           .plainText = "three files",
                                           .filePaths = {folder / "a.txt", folder / "b.txt", folder / "c.txt"}});
    const ClipRef pathless = capture(ClipItem{.kind = ClipKind::file, .plainText = "no path"});

    const struct {
        ClipRef clip;
        std::vector<std::string> actions;
        std::vector<std::string> someTexts;
    } cases[] = {
        {text, {"Paste ↩", "Plain Text"}, {"Details", "5 characters · 3 lines"}},
        {link, {"Paste ↩", "Open Link"}, {"URL", "https://example.org/a"}},
        {color,
         {"Paste ↩", "Copy RGB"},
         {"Color values", "HEX  #FFFFFF", "RGB  rgb(255, 255, 255)", "INK  Dark text recommended"}},
        {scan, {"Paste ↩", "Copy Text", "Rotate"}, {"Recognized Text", "Total 42"}},
        {photo, {"Paste ↩", "Plain Text", "Rotate"}, {"Text in this picture has not been recognized yet."}},
        {files, {"Paste ↩", "Reveal"}, {"Files (3)"}},
        {pathless, {"Paste ↩", "Plain Text"}, {"Path"}},
    };
    for (const auto& [clip, actions, someTexts] : cases) {
        preview(clip);
        // The name bound by the loop hides the fixture's method, so the call needs this->.
        EXPECT_THAT(this->actions(), ElementsAreArray(actions)) << clip->plainText;
        for (const std::string& shown : someTexts) EXPECT_THAT(texts(), Contains(shown)) << clip->plainText;
        EXPECT_THAT(texts(), Contains("← → switch · Space closes"));
    }
    preview(color);
    EXPECT_THAT(strings(view().previewColumn().colorLines()), ElementsAre("#FFFFFF", "RGB(255, 255, 255)"));
}

// A name that is no UTF-8 is shown with a replacement character, and the picture is read from the file it names.
TEST_F(Loupe, AFileNamedInNoUTF8ShowsItsNameAndItsPicture) {
    const std::filesystem::path picture =
        writeFile(folder / "caf\xE9.png", encodedImage(filledImage({60, 40}, Qt::red)));
    // The path goes in as raw bytes. \xE9 would begin a longer UTF-8 sequence, but a dot follows,
    // so the bytes are no valid text; shown, the one byte becomes U+FFFD, while opening the file
    // still needs the byte itself.
    const ClipRef file =
        capture(ClipItem{.kind = ClipKind::file, .plainText = "one file", .filePaths = {picture}}.withComputedHash());
    preview(file);
    EXPECT_THAT(texts(), Contains((folder / "caf").native() + "\uFFFD.png"));
    ClipThumbnailView& thumbnail = view().previewColumn().thumbnailView();
    // The thumbnail may be filled after the clip is shown, so its painted centre is polled until
    // it has the file's colour.
    EXPECT_TRUE(waitUntil([&] {
        const QImage shown = thumbnail.grab().toImage();
        return shown.pixelColor(shown.rect().center()) == QColor(Qt::red);
    })) << "the picture is read by the file's own bytes";
}

TEST_F(Loupe, ShowsNothingButItsBackdropWithoutAClip) {
    // preview() cannot be used here, since it needs a clip to select.
    show();
    EXPECT_EQ(view().clip(), nullptr);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(view().previewColumn().isVisible());
}

TEST_F(Loupe, ConfirmsACopyOnlyWhenSomethingWasCopied) {
    // G is no hexadecimal digit and the clip has no hexColor, so there is nothing to convert: the
    // preview shows the text as it is, without an RGB line, and the copy must leave the pasteboard
    // untouched.
    const ClipRef broken = capture(ClipItem{.kind = ClipKind::color, .plainText = "#12345G"});
    const ClipRef indigo = capture(ClipItem{.kind = ClipKind::color, .plainText = "#4F46E5", .hexColor = "#4F46E5"});
    preview(broken);
    EXPECT_THAT(strings(view().previewColumn().colorLines()), ElementsAre("#12345G"));
    details().pressAction("Copy RGB");
    EXPECT_EQ(view().copiedActionKey(), "");
    EXPECT_EQ(pasteboard.string(), std::nullopt);

    preview(indigo);
    // The colour is valid now, so the refused write is the only thing that can keep the
    // confirmation away.
    pasteboard.refusesWrites = true;
    details().pressAction("Copy RGB");
    EXPECT_EQ(view().copiedActionKey(), "") << "the clipboard refused it";

    pasteboard.refusesWrites = false;
    details().pressAction("Copy RGB");
    // 4F, 46 and E5 are 79, 70 and 229.
    EXPECT_EQ(pasteboard.string(), "rgb(79, 70, 229)");
    EXPECT_EQ(view().copiedActionKey(), "rgb");
    EXPECT_THAT(actions(), Contains("Copied"));

    // The confirmation belongs to the clip it was made on. This clip is a colour too and offers
    // the same action, so a key carried over would turn its button into "Copied".
    preview(broken);
    EXPECT_EQ(view().copiedActionKey(), "") << "another clip starts afresh";
    EXPECT_THAT(actions(), Not(Contains("Copied")));
}

TEST_F(Loupe, CopiedFlashEndsByItself) {
    const ClipRef scan = captureImage(filledImage({40, 30}), "Total 42");
    preview(scan);
    details().pressAction("Copy Text");
    EXPECT_EQ(pasteboard.string(), "Total 42");
    EXPECT_EQ(view().copiedActionKey(), "ocr");
    // Nothing is pressed or selected meanwhile, so only the view itself can clear the key and
    // bring the button's title back.
    EXPECT_TRUE(waitUntil([&] { return view().copiedActionKey().empty(); }));
    EXPECT_THAT(actions(), Contains("Copy Text"));
}

TEST_F(Loupe, PastesOnlyThePreviewedClip) {
    const std::vector<ClipRef> clips = captureAll({"first", "second", "third"});
    model().selectAllVisible();
    show();
    model().flushChanges();
    ASSERT_EQ(selectedTexts().size(), 3);
    // Copied before the press, because pasting narrows the selection that decides what the loupe
    // shows.
    const std::string previewed = view().clip()->plainText;
    details().pressAction("Paste ↩");
    // Three clips were selected; afterwards the previewed one alone is, and its text alone is on
    // the pasteboard.
    EXPECT_THAT(selectedTexts(), ElementsAre(previewed));
    EXPECT_EQ(pasteboard.string(), previewed);
}

TEST_F(Loupe, FollowsTheSelectionAndTheSearch) {
    const std::vector<ClipRef> clips = captureAll({"apple pie", "banana bread"});
    preview(clips[0]);
    // The loupe is already open and is not shown again: the flushed change of selection alone must
    // bring the new clip into both the view and its text column.
    model().moveSelection(1, false);
    model().flushChanges();
    EXPECT_EQ(view().clip()->plainText, "banana bread");
    EXPECT_EQ(view().previewColumn().textView().text(), "banana bread");
}

TEST_F(Loupe, StandsAboveThePanelWithoutTakingTheKeyboard) {
    capture("shown");
    model().selectFirst();
    loupe.attachAndShow(panel, {.visibleFrame = kVisible, .anchorMidX = 300});
    EXPECT_TRUE(loupe.isAttached());
    // Attaching and showing are separate states: the loupe remembers its panel, but waits for it
    // to be visible.
    EXPECT_FALSE(loupe.isVisible()) << "the panel is hidden";

    panel.show();
    // The panel has to be the active window before the loupe appears, or the check after it would
    // not tell who took the keyboard.
    ASSERT_TRUE(waitUntil([&] { return panel.isActiveWindow(); }));
    loupe.attachAndShow(panel, {.visibleFrame = kVisible, .anchorMidX = 300});
    ASSERT_TRUE(waitUntil([&] { return loupe.window().isVisible(); }));
    // Centred on 300 the loupe would start at 300 - 621 = -321, so it is held at the panel's left
    // side, 14. Its height is what remains between the top margin of 16 and its foot at 545: 529.
    EXPECT_EQ(loupe.window().geometry(), QRect(14, 16, 1242, 529));
    EXPECT_EQ(loupe.window().windowRole(), "loupe");
    EXPECT_TRUE(panel.owns(&loupe.window()));
    // A change of activation arrives as an event, so pending events are handled before the panel
    // is asked again.
    drainEvents();
    EXPECT_TRUE(panel.isActiveWindow());

    loupe.detachAndHide();
    loupe.reposition(panel, {.visibleFrame = {0, 0, 1000, 900}, .anchorMidX = 300});
    EXPECT_EQ(loupe.window().width(), 1242) << "a detached loupe stays where it was";
    // Detaching a second time must be harmless.
    loupe.detachAndHide();
    EXPECT_FALSE(loupe.isVisible());
}

/// Above a panel that leaves the loupe little room, what it shows is whole and inside it: the close button, the title
/// and every action always, the rest as far as it fits, and nothing squeezed below its height.
TEST_F(Loupe, FitsItsColumnIntoLittleRoom) {
    const ClipRef link = capture(ClipItem{.kind = ClipKind::link,
                                          .plainText = "https://example.org/a/rather/long/path/that/wraps#fragment",
                                          .urlString = "https://example.org/a/rather/long/path/that/wraps#fragment"});
    const ClipRef scan = captureImage(filledImage({40, 30}), "Quarterly review of the latency budget");
    const ClipRef color = capture(ClipItem{.kind = ClipKind::color, .plainText = "#4F46E5", .hexColor = "#4F46E5"});
    const ClipRef text = capture("a first line\nand a second one");
    const std::string hint = "← → switch · Space closes";
    // The map runs through the clips in the order of its keys, not in the order written here. That
    // is fine as long as each clip is previewed and judged by itself.
    const std::map<ClipRef, std::string> boxHeaders = {
        {link, "URL"}, {scan, "Recognized Text"}, {color, "Color values"}, {text, "Details"}};

    // What shows besides the header, the title and the actions: all of it, what fits, or nothing more.
    const struct {
        int height;
        // Three states: true demands the box header and the hint, false demands that both are left
        // out, and no value leaves them unchecked because the clips differ in what fits.
        std::optional<bool> showsTheRest;
    } rooms[] = {{264, true}, {185, std::nullopt}, {96, false}};
    for (const auto& [height, showsTheRest] : rooms) {
        // The loupe stands 12 points above the panel and, this short, reaches the top of the visible frame. The panel
        // is too low for it to stand over instead.
        panel.setGeometry(14, height + 12, kVisible.width() - 28, 90);
        for (const auto& [clip, boxHeader] : boxHeaders) {
            preview(clip);
            const std::string where = clip->plainText + " in " + std::to_string(height);
            ASSERT_EQ(view().height(), height) << where;
            // The column keeps 14 free above and below, so a height of 264 leaves it 236.
            EXPECT_EQ(details().height(), height - 28) << where;

            const QRect inside = view().rect().adjusted(14, 14, -14, -14);
            int buttons = 0;
            for (QWidget* shown : details().findChildren<QWidget*>()) {
                // Boxes and rows are judged by what they hold.
                if (!shown->isVisibleTo(&view()) || shown->size().isEmpty() || shown->layout()) continue;
                // Widgets sit at different depths, so their bounds are brought into the view's
                // coordinates before they are compared with its inside.
                const QRect bounds(shown->mapTo(&view(), QPoint()), shown->size());
                const bool isButton = dynamic_cast<LoupeActionButton*>(shown) || dynamic_cast<LoupeIconButton*>(shown);
                buttons += isButton ? 1 : 0;
                // Only buttons, labels, the text view and widgets whose height depends on their
                // width are measured; others have no content that could be squeezed.
                if (!isButton && !qobject_cast<QLabel*>(shown) && !shown->hasHeightForWidth() &&
                    !dynamic_cast<LoupeTextView*>(shown)) {
                    continue;
                }
                // Wrapped text needs the height for the width it was really given, which its size
                // hint does not tell. The text view can scroll, so its minimum is enough.
                const int needed = shown->hasHeightForWidth()            ? shown->heightForWidth(shown->width())
                                   : dynamic_cast<LoupeTextView*>(shown) ? shown->minimumHeight()
                                                                         : shown->sizeHint().height();
                EXPECT_TRUE(inside.contains(bounds)) << where << ": " << shown->accessibleName().toStdString();
                EXPECT_GE(bounds.height(), needed) << where << ": " << shown->accessibleName().toStdString();
            }
            // The one extra button is the close button; a hidden action would make the count too
            // small.
            EXPECT_EQ(buttons, 1 + static_cast<int>(actions().size())) << where;
            EXPECT_THAT(texts(), Contains(SmartClipTitle::cardDisplayTitle(*clip))) << where;
            // This asks whether the optional holds a value, not whether that value is true; the
            // value itself is read below. Writing *showsTheRest here would skip the room of 96.
            if (showsTheRest) {
                for (const std::string& rest : {hint, boxHeader}) {
                    // An exact count also catches a text that is shown twice.
                    EXPECT_EQ(std::ranges::count(texts(), rest), *showsTheRest ? 1 : 0) << where << ": " << rest;
                }
            }
        }
    }
    panel.setGeometry(14, 185 + 12, kVisible.width() - 28, 328);
    preview(link);
    EXPECT_THAT(texts(), Contains("URL")) << "the details come before the hint";
    EXPECT_THAT(texts(), Not(Contains(hint)));
    // The clip stays the same and only the room grows, to 688, so the column must fit its content
    // again on a change of height alone.
    panel.setGeometry(14, 700, kVisible.width() - 28, 328);
    preview(link);
    EXPECT_THAT(texts(), Contains(hint)) << "a loupe that grows shows what it left out";
}

TEST_F(Loupe, TextIsSelectedWithThePointerAndItsPartCopied) {
    preview(capture("alpha beta gamma\nsecond line"));
    LoupeTextView& text = view().previewColumn().textView();
    ASSERT_TRUE(waitUntil([&] { return text.isVisible(); }));
    QWidget& viewport = *text.viewport();
    // The text's padding of 16, then about half a line.
    const int middleOfFirstLine = 16 + 9;
    const QFontMetrics metrics(Font::monospaced(13.5).toQFont());
    // Gives the left edge of a character by its index, which works only because the face is
    // monospaced: every character is as wide as the x measured here.
    const auto at = [&](int character) {
        return QPoint(16 + static_cast<int>(metrics.horizontalAdvance(QString(character, 'x'))), middleOfFirstLine);
    };
    // In "alpha beta gamma" the word beta takes the indexes 6 to 9, so a drag from the edge of 6
    // to the edge of 10 selects exactly it.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, at(6));
    // A move event has no button of its own and carries the held ones separately; without
    // LeftButton among those it would be a plain move, not a drag.
    QMouseEvent drag(QEvent::MouseMove, at(10), viewport.mapToGlobal(at(10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&viewport, &drag);
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, at(10));
    EXPECT_EQ(text.selectedText(), "beta");
    const QImage shown = text.viewport()->grab().toImage();
    // Index 8 lies inside the selection and index 2 outside it, both on the same line and at the
    // same height, so the marking is what should set the two pixels apart.
    const QColor selection = shown.pixelColor(at(8) + QPoint(0, -4));
    EXPECT_NE(selection, shown.pixelColor(at(2) + QPoint(0, -4))) << "the selection is marked";
    // Calls the handler directly, so this covers what the loupe does with the selected part, not
    // the key or menu that starts a copy.
    text.onCopy(text.selectedText());
    EXPECT_EQ(pasteboard.string(), "beta");
    EXPECT_EQ(toast(), "Copied to clipboard");
}

TEST_F(Loupe, WrapsALongParagraphAsOneText) {
    std::string words;
    for (int word = 0; words.size() < 5000; ++word) {
        // The lengths run from 1 to 11 in a scattered order: words 0, 1 and 2 have 1, 8 and 4
        // letters. Lines therefore end at varying places.
        words += std::string(1 + word * 7 % 11, static_cast<char>('a' + word % 26)) + ' ';
    }
    // The loop can overshoot by up to 11 characters, so the text is cut to an exact length.
    words.resize(5000);
    std::string unbroken;  // as an encoded image is
    // 7 and 9 have no common factor, so the index passes through all nine characters (0, 7, 5, 3,
    // 1, 8, 6, 4, 2) before it repeats. Without a space the text can only break inside the run.
    for (int index = 0; index < 5000; ++index) unbroken += "QUVsbG8r/"[index * 7 % 9];

    constexpr int kPadding = 16;
    // These have to match what the loupe gives its own text view; a different face or spacing
    // would move both the breaks and the pitch.
    const TextAttributes attributes{
        .font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap, .lineSpacing = 4.5};
    const qreal pitch = attributes.font.lineHeight() + attributes.lineSpacing;
    for (const std::string& paragraph : {words, unbroken}) {
        preview(capture(paragraph));
        LoupeTextView& text = view().previewColumn().textView();
        ASSERT_TRUE(waitUntil([&] { return text.isVisible(); }));
        // Lines are wrapped between the paddings, so both are taken off the viewport's width.
        const qreal width = text.viewport()->width() - 2.0 * kPadding;
        const auto length = static_cast<int>(text.text().size());
        WrappedLineStarts found(text.text(), 0, length, attributes, width);
        std::vector<int> starts{0};
        while (starts.back() < length) starts.push_back(found.next());
        // The last entry is the text's length, not the start of a line: three lines give 0, two
        // further starts and the length, four entries in all.
        const auto lineCount = static_cast<int>(starts.size() - 1);
        ASSERT_GT(lineCount, 30);
        if (paragraph == words) {  // Qt wraps words of letters between single spaces so too
            const TextLayout whole(text.text(), attributes, {width, TextLayout::kUnbounded});
            ASSERT_EQ(whole.lineCount(), lineCount);
            for (int line = 0; line < lineCount; ++line) EXPECT_EQ(whole.lineStart(line), starts[line]);
        }

        // Selected from its start to the start of the next, each line shown is the line found.
        QScrollBar& bar = *text.verticalScrollBar();
        // The last line is left out, as there is no next line whose start the drag could end on.
        for (int line = 0; line + 1 < lineCount; ++line) {
            bar.setValue(static_cast<int>(line * pitch));
            const qreal top = kPadding + line * pitch - bar.value();
            const QPoint start(kPadding, static_cast<int>(top + pitch / 2));
            // One and a half pitches below the top is the middle of the next line, and the left
            // padding is its very start.
            const QPoint next(kPadding, static_cast<int>(top + pitch * 1.5));
            QTest::mousePress(text.viewport(), Qt::LeftButton, {}, start);
            QMouseEvent drag(QEvent::MouseMove, next, text.viewport()->mapToGlobal(next), Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(text.viewport(), &drag);
            QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, next);
            // The selected part includes the space the line breaks after. ASSERT stops at the
            // first line that differs, since the lines after it would most likely differ too.
            ASSERT_EQ(text.selectedText(), text.text().mid(starts[line], starts[line + 1] - starts[line]))
                << "line " << line << " of " << paragraph.substr(0, 9);
        }
        EXPECT_DOUBLE_EQ(text.contentHeight(), lineCount * pitch + 2 * kPadding);
    }
}

/// A long line is laid out ahead after it opens, so that its end then costs no more than its start; going to its end
/// at once, while its lines are still being found on several threads, waits for them. Either way it wraps as the whole
/// line set at once does, and the scroll bar reaches its end exactly once all is laid out.
TEST_F(Loupe, GoesToTheEndOfALongLineLaidOutAheadOrAtOnce) {
    std::string repeating;
    for (int word = 0; repeating.size() < 200'000; ++word) {
        repeating += std::string(1 + word * 7 % 11, static_cast<char>('a' + word % 26)) + ' ';
    }
    static constexpr std::string_view kWords[] = {"a",         "budget", "of",   "the",         "quarterly", "report",
                                                  "is",        "due",    "with", "figures",     "for",       "each",
                                                  "tomorrow,", "euros,", "and",  "department.", "region;",   "rounded"};
    std::string varied;  // long enough to be laid out on several threads
    // A fixed seed gives the same text in every run. The generator wraps around at 64 bits, and
    // the upper bits choose the word because the lower ones of such a sequence repeat after short
    // periods.
    for (std::uint64_t state = 5; varied.size() < 700'000;) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        varied += kWords[(state >> 33) % std::size(kWords)];
        varied += ' ';
    }
    constexpr int kPadding = 16;
    const TextAttributes attributes{
        .font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap, .lineSpacing = 4.5};
    const qreal pitch = attributes.font.lineHeight() + attributes.lineSpacing;
    // The shorter text waits to be laid out ahead; the longer one is sent to its end before that
    // is waited for.
    for (const auto& [words, atOnce] : {std::pair{repeating, false}, std::pair{varied, true}}) {
        preview(capture(words));
        LoupeTextView& text = view().previewColumn().textView();
        ASSERT_TRUE(waitUntil([&] { return text.isVisible(); }));
        // Paints once, so the text has had its first layout before the bar's maximum is read.
        view().grab();
        QScrollBar& bar = *text.verticalScrollBar();
        if (atOnce) {
            bar.setValue(bar.maximum());
            text.viewport()->grab();
        }
        const qreal width = text.viewport()->width() - 2.0 * kPadding;
        const TextLayout whole(text.text(), attributes, {width, TextLayout::kUnbounded});
        // This has to come before the wait for the layout ahead: afterwards the height would be
        // exact anyway and would say nothing about the jump.
        if (atOnce) {
            EXPECT_EQ(text.contentHeight(), whole.lineCount() * pitch + 2 * kPadding)
                << "going to the end at once laid out the whole line";
            // The maximum may change while lines are being found, and the bar must still stand at
            // the end afterwards.
            EXPECT_EQ(bar.value(), bar.maximum());
        }
        ASSERT_TRUE(waitUntil([&] { return text.isLaidOutAhead(); }));
        ASSERT_TRUE(waitUntil([&] { return text.contentHeight() == whole.lineCount() * pitch + 2 * kPadding; }))
            << "the scroll bar reaches the end exactly once all is laid out";

        // Set again, because the maximum can have changed since the layout finished; the mouse
        // positions below hold only at the true end.
        bar.setValue(bar.maximum());
        text.viewport()->grab();

        // At the end of the scroll the bottom padding lies below the last line, so half a pitch
        // further up is the middle of that line.
        const int lastTop = static_cast<int>(text.viewport()->height() - kPadding - pitch / 2);
        const QPoint start(kPadding, lastTop);
        // The right edge of the viewport is past the line's text, so the drag selects through to
        // its end.
        const QPoint beyond(text.viewport()->width() - 1, lastTop);
        QTest::mousePress(text.viewport(), Qt::LeftButton, {}, start);
        QMouseEvent drag(QEvent::MouseMove, beyond, text.viewport()->mapToGlobal(beyond), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(text.viewport(), &drag);
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, beyond);
        EXPECT_EQ(text.selectedText(), whole.lineText(whole.lineCount() - 1))
            << "the last line is the whole line's last";
    }
}

/// A text that needs the scroll bar has it before its first paint, so that the lines it finds and shapes there are
/// found at their width and need not be found again once the bar shows.
TEST_F(Loupe, ATextTakesItsScrollBarBeforeItsFirstPaint) {
    // A view of its own with a fixed size, so that whether the bar is needed depends on the text
    // alone.
    LoupeTextView text;
    text.resize(400, 300);
    text.show();
    const TextAttributes attributes{.font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap};
    text.setContent("short", attributes);
    text.grab();
    // The bar must be absent first, or seeing it later would not show that the new content brought
    // it.
    ASSERT_FALSE(text.verticalScrollBar()->isVisible());
    QString lines;
    for (int line = 0; line < 200; ++line) lines += QStringLiteral("line %1\n").arg(line);
    text.setContent(lines, attributes);
    // Read after the content is set and before anything is painted: this is the width the first
    // paint will use.
    const int width = text.viewport()->width();
    EXPECT_TRUE(text.verticalScrollBar()->isVisible());
    text.grab();
    // A bar that appeared only through a delayed layout would do so here and narrow the viewport,
    // which the last check would notice.
    QCoreApplication::processEvents();
    text.grab();
    EXPECT_EQ(text.viewport()->width(), width) << "the first paint was at the text's width";
}

/// Ten mebibytes, on one line or on many: opening, scrolling and paging stay quick because only what shows is shaped,
/// and of one long line only what comes before it.
TEST_F(Loupe, ShowsAHugeTextWhole) {
    std::string oneLine;
    while (oneLine.size() < 10 * 1024 * 1024) oneLine += "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    // At 15 characters each, 10,485,760 bytes take 699,051 lines.
    std::string manyLines;
    while (manyLines.size() < 10 * 1024 * 1024) manyLines += "a line of text\n";
    const ClipRef wide = capture(oneLine);
    const ClipRef tall = capture(manyLines);
    const ClipRef small = capture("small");

    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    for (const ClipRef& clip : {wide, tall}) {
        // The time runs until the view is grabbed, because painting is part of what opening costs.
        Clock::time_point start = Clock::now();
        preview(clip);
        view().grab();
        const double opening = milliseconds(start);
        LoupeTextView& text = view().previewColumn().textView();
        // Compared with the converted text, as a QString counts UTF-16 units and the clip's string
        // counts bytes.
        EXPECT_EQ(text.text().size(), QString::fromStdString(clip->plainText).size()) << "nothing is cut off";

        start = Clock::now();
        QScrollBar& bar = *text.verticalScrollBar();
        for (int page = 0; page < 20; ++page) {
            bar.setValue(bar.value() + bar.pageStep());
            // Each page is painted at once; otherwise the twenty steps could fall together into
            // one paint.
            text.viewport()->grab();
        }
        const double scrolling = milliseconds(start);
        start = Clock::now();
        // On the single long line this is the costly step, because the last line's place depends
        // on the lines before it.
        bar.setValue(bar.maximum());
        text.viewport()->grab();
        const double toTheEnd = milliseconds(start);
        EXPECT_GT(bar.maximum(), 100'000) << "the scroll bar covers all of it";

        // Taken before the small clip is selected, since the same view would then report that
        // clip's blocks.
        const int blocks = text.blockCount();
        start = Clock::now();
        // Selects without preview(), so that only the switch between clips is timed and not a new
        // attachment of the window.
        model().selectSingle(small->id);
        model().flushChanges();
        view().grab();
        const double paging = milliseconds(start);
        // The times are only printed, as they depend on the machine; what can fail here is the
        // text's length and the reach of the scroll bar.
        std::cout << "10 MiB in " << blocks << " blocks: opening " << opening << " ms, 20 pages " << scrolling
                  << " ms, to the end " << toTheEnd << " ms, paging on " << paging << " ms\n";
    }
}

}  // namespace
}  // namespace quellio
