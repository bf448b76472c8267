/*
 * Opens the edit, rename, new item and preview sheets as the program does and checks what they
 * store. A test sets a member of the model, such as the editing or renaming item, and flushes; the
 * ItemSheetPresenter then creates the matching sheet, and clearing the member closes it. A
 * successful save closes the sheet, while a failed one must leave the same sheet object open with
 * what was typed, so tests compare addresses as well as texts. Most results are read back from the
 * store, past the sheet and the model.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <iostream>

#include <QApplication>
#include <QTest>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/WindowOverPanel.h"
#include "TovrelUI/Sheets/EditItemSheet.h"
#include "TovrelUI/Sheets/ItemSheetPresenter.h"
#include "TovrelUI/Sheets/PreviewItemSheet.h"
#include "TovrelUI/Sheets/RenameItemSheet.h"
#include "TovrelUI/Sheets/SheetTextEditor.h"

namespace quellio {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Keeps a visible panel and a presenter on it for the whole test, as sheets open over the panel.
class Sheets : public testing::Test, public ModelFixture {
public:
    Sheets() {
        panel.setGeometry(14, 558, 1412, 328);
        panel.show();
    }

    /// The text that the store holds for the clip.
    std::string stored(const ClipRef& clip) { return store.fetchItem(clip->id).value().plainText; }

    // The presenter acts on the flush, so the sheet exists when this returns. The reference is
    // good until the sheet closes, which a successful save brings about.
    EditItemSheet& edit(const ClipRef& clip) {
        model().setEditingItem(clip);
        model().flushChanges();
        return *sheets.editSheet();
    }

    /// Types at the end of the editor, as the keyboard does.
    static void typeAtEnd(SheetTextEditor& editor, const QString& typed) {
        // The cursor is moved first because insertPlainText() inserts wherever it stands.
        editor.editor().moveCursor(QTextCursor::End);
        editor.editor().insertPlainText(typed);
    }

    KeyableOverlayPanel panel;
    // Declared after the panel and so destroyed before it; the presenter refers to that panel.
    ItemSheetPresenter sheets{model(), panel};
};

TEST_F(Sheets, SavesAnUntouchedTextByteForByteAndKeepsItAroundAnEdit) {
    // A no-break space and CRLF line ends are what Qt's text documents lose: their plain text has
    // ordinary spaces and single newlines. Saving simply what the editor returns would alter a
    // clip that nobody edited.
    const std::string text = "price:\u00A042\r\nnext line\r\n";
    const ClipRef clip = capture(text);
    edit(clip).save();
    EXPECT_EQ(stored(clip), text);
    model().flushChanges();
    EXPECT_EQ(sheets.editSheet(), nullptr) << "a save closes the sheet";

    // The clip is fetched again, as the sheet has closed and the store was saved to since the
    // first reference was taken.
    EditItemSheet& sheet = edit(model().itemByID(clip->id));
    typeAtEnd(*sheet.editor(), "end\nmore");
    // A CRLF counts as one character: 9 + 1 + 9 + 1 for the old text makes 20, and "end", the line
    // break and "more" add 3 + 1 + 4.
    EXPECT_EQ(sheet.countText(), "28 characters");
    sheet.save();
    // The typed newline is saved as CRLF, in keeping with the rest of the clip, and the no-break
    // space is still there.
    EXPECT_EQ(stored(clip), "price:\u00A042\r\nnext line\r\nend\r\nmore");
    model().undoLastStoreAction();
    EXPECT_EQ(stored(clip), text) << "one undo takes the edit back";
}

TEST_F(Sheets, TheEditorDrawsEmojiInColourAndSavesThemAsTheyWere) {
    const std::string text = "one ❤️\r\ntwo ⚠️ ▶️";
    const ClipRef clip = capture(text);
    EditItemSheet& sheet = edit(clip);
    drainEvents();
    const QImage shown = sheet.editor()->editor().viewport()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // Plain text in black or grey has next to no saturation, so a pixel above 100 of 255 comes
        // from a glyph drawn in colour.
        for (int x = 0; x < shown.width(); ++x) coloured += shown.pixelColor(x, y).hsvSaturation() > 100;
    }
    EXPECT_GT(coloured, 100);
    // Each emoji counts as one: 5 on the first line, 1 for the line end, 7 on the second.
    EXPECT_EQ(sheet.countText(), "13 characters");
    sheet.save();
    EXPECT_EQ(stored(clip), text);
}

TEST_F(Sheets, AFailedSaveKeepsTheSheetAndWhatWasTyped) {
    const ClipRef clip = capture("draft");
    EditItemSheet& sheet = edit(clip);
    typeAtEnd(*sheet.editor(), " typed");
    // SQLite now refuses writes on this connection but still answers reads, so the save fails
    // while the checks go on working.
    store.execute("PRAGMA query_only = ON;");
    sheet.save();
    model().flushChanges();
    EXPECT_THAT(toast(), StartsWith("Save failed: "));
    // The same address means that the sheet was kept, not closed and opened again with the stored
    // text.
    ASSERT_EQ(sheets.editSheet(), &sheet);
    EXPECT_EQ(sheet.editor()->text(), "draft typed");

    // Writing works again, so the next failure can come from the deleted clip alone.
    store.execute("PRAGMA query_only = OFF;");
    model().deleteItems({clip->id});
    sheet.save();
    model().flushChanges();
    EXPECT_THAT(toast(), StartsWith("Save failed: ")) << "the clip was deleted meanwhile";
    ASSERT_EQ(sheets.editSheet(), &sheet);
    EXPECT_EQ(sheet.editor()->text(), "draft typed");
    // A save updates an existing clip and must not insert it anew after a deletion.
    EXPECT_EQ(store.fetchItem(clip->id), std::nullopt) << "nothing came back to life";
}

TEST_F(Sheets, OffersAnImageItsActionsInsteadOfAnEditor) {
    const ClipRef scan = captureImage(filledImage({20, 10}), "Invoice 7");
    EditItemSheet& sheet = edit(scan);
    // An image has no text to edit, so the pointer is null and code that handles both kinds must
    // check it.
    EXPECT_EQ(sheet.editor(), nullptr);
    EXPECT_EQ(sheet.size(), EditItemSheet::kImageSize);
    // Copied as a number before the rotation, since liveItem() follows the clip. The height is not
    // used.
    const QSize before = sheet.liveItem()->imageSize ? QSize(sheet.liveItem()->imageSize->width, 0) : QSize();
    for (QWidget* widget : sheet.findChildren<QWidget*>()) {
        auto* button = dynamic_cast<PushButton*>(widget);
        if (button && button->title() == "Copy OCR Text") button->click();
    }
    EXPECT_EQ(pasteboard.string(), "Invoice 7");
    EXPECT_EQ(toast(), "Copied recognized text");
    rotateAndWait(scan->id);
    model().flushChanges();
    // The turn swaps the sides, so 20 × 10 becomes 10 × 20.
    EXPECT_EQ(sheet.liveItem()->imageSize->width, 10) << "the sheet follows the rotated clip";
    EXPECT_EQ(before.width(), 20);
}

TEST_F(Sheets, HideWithThePanelAndComeBackWithTheDraft) {
    const ClipRef clip = capture("kept");
    EditItemSheet& sheet = edit(clip);
    ASSERT_TRUE(waitUntil([&] { return sheet.isVisible(); }));
    EXPECT_EQ(sheet.windowRole(), "sheet");
    EXPECT_TRUE(panel.owns(&sheet));
    typeAtEnd(*sheet.editor(), " and more");

    // Sheets are hidden before the panel and presented again after it, so they do not stand
    // without the window they belong to.
    WindowOverPanel::hideAll(panel);
    panel.hide();
    EXPECT_FALSE(sheet.isVisible());
    panel.show();
    WindowOverPanel::presentAll(panel);
    // Still the same sheet: the draft survives in its editor and is not read back from the store.
    ASSERT_EQ(sheets.editSheet(), &sheet);
    EXPECT_TRUE(waitUntil([&] { return sheet.isVisible(); }));
    EXPECT_EQ(sheet.editor()->text(), "kept and more");

    // Hiding leaves the model's member set; setting it to null is what really ends the editing.
    model().setEditingItem(nullptr);
    model().flushChanges();
    EXPECT_EQ(sheets.editSheet(), nullptr) << "clearing the member closes the sheet and forgets the draft";
}

TEST_F(Sheets, RenameCapsAnEditedTitleAndClearsABlankOne) {
    ClipItem titled{.kind = ClipKind::text, .plainText = "body"};
    // Longer than the 160 characters that editing allows, as a title stored by other means may be.
    titled.customTitle = std::string(200, 'L');
    const ClipRef clip = capture(titled);
    model().setRenamingItem(model().itemByID(clip->id));
    model().flushChanges();
    RenameItemSheet& sheet = *sheets.renameSheet();
    EXPECT_EQ(sheet.titleField().text().size(), 200) << "a stored long title is shown whole";
    // Saved without a change, so the limit does not apply and all 200 characters remain.
    sheet.saveTitle();
    EXPECT_EQ(store.fetchItem(clip->id)->customTitle->size(), 200u) << "and survives a save that leaves it";

    model().setRenamingItem(model().itemByID(clip->id));
    model().flushChanges();
    RenameItemSheet& again = *sheets.renameSheet();
    again.titleField().setFocus();
    // Passing false moves the cursor without selecting; otherwise the typed letter would replace
    // the title.
    again.titleField().end(false);
    QTest::keyClicks(&again.titleField(), "x");
    // The x makes 201 characters, and the cut keeps the first 160, so the x itself is gone too.
    EXPECT_EQ(again.titleField().text(), QString(160, 'L')) << "an edit cuts it to 160 characters";
    again.titleField().setText("  ");
    again.saveTitle();
    // Two spaces count as blank, and the title is removed instead of being stored as an empty
    // string.
    EXPECT_EQ(store.fetchItem(clip->id)->customTitle, std::nullopt);
}

TEST_F(Sheets, ReturnInTheRenameFieldSavesOnce) {
    const ClipRef clip = capture("body");
    model().setRenamingItem(clip);
    model().flushChanges();
    RenameItemSheet& sheet = *sheets.renameSheet();
    ASSERT_TRUE(waitUntil([&] { return sheet.isVisible(); }));
    sheet.titleField().setFocus();
    QTest::keyClicks(&sheet.titleField(), "  Name ");
    QTest::keyClick(&sheet.titleField(), Qt::Key_Return);
    // Spaces at both ends are trimmed before storing.
    EXPECT_EQ(store.fetchItem(clip->id)->customTitle, "Name");
    // One undo has to lead back to no title. Had Return saved twice, it would stop at "Name".
    model().undoLastStoreAction();
    EXPECT_EQ(store.fetchItem(clip->id)->customTitle, std::nullopt);
}

TEST_F(Sheets, AFailedRenameKeepsTheSheetAndWhatWasTyped) {
    const ClipRef clip = capture("body");
    model().setRenamingItem(clip);
    model().flushChanges();
    RenameItemSheet& sheet = *sheets.renameSheet();
    sheet.titleField().setText("Typed");
    // Deleted while the sheet is open, so the rename finds no clip to change.
    model().deleteItems({clip->id});
    sheet.saveTitle();
    model().flushChanges();
    EXPECT_THAT(toast(), StartsWith("Rename failed: "));
    ASSERT_EQ(sheets.renameSheet(), &sheet);
    EXPECT_EQ(sheet.titleField().text(), "Typed");
    EXPECT_EQ(store.fetchItem(clip->id), std::nullopt) << "nothing came back to life";
}

TEST_F(Sheets, NewItemGoesToThePinboardOnShowAndKeepsItsTextOnFailure) {
    const Uuid board = addPinboard("Snippets");
    // The pinboard must be selected first, since the new item goes to the one on show.
    model().selectTab(board);
    model().setPresentingNewItem(true);
    model().flushChanges();
    NewItemSheet& sheet = *sheets.newItemSheet();
    EXPECT_EQ(sheet.heading(), "New Item in Snippets");
    // Spaces and line breaks alone are not content, so creating stays disabled.
    typeAtEnd(sheet.bodyEditor(), " \n ");
    EXPECT_FALSE(sheet.canCreate());
    typeAtEnd(sheet.bodyEditor(), "x ");
    EXPECT_TRUE(sheet.canCreate());
    sheet.titleField().setText("   ");

    // The first attempt fails on purpose, and the second uses the same sheet without typing
    // anything again.
    store.execute("PRAGMA query_only = ON;");
    sheet.create();
    model().flushChanges();
    EXPECT_THAT(toast(), StartsWith("Failed to create item: "));
    ASSERT_EQ(sheets.newItemSheet(), &sheet);
    store.execute("PRAGMA query_only = OFF;");
    sheet.create();
    model().flushChanges();
    EXPECT_EQ(sheets.newItemSheet(), nullptr);
    // A newly created item becomes the selected one, which is how the test finds it.
    const ClipRef created = model().primarySelectedItem();
    // The body keeps its blanks at both ends, " \n " plus "x ", although blanks alone would not be
    // accepted; the blank title is dropped.
    EXPECT_EQ(created->plainText, " \n x ");
    EXPECT_EQ(created->pinboardID, board);
    EXPECT_EQ(created->customTitle, std::nullopt);
}

/// Ten mebibytes on one line: the sheet opens, takes typing and saves it without a freeze.
TEST_F(Sheets, EditsAHugeText) {
    std::string huge;
    while (huge.size() < 10 * 1024 * 1024) huge += "lorem ipsum dolor sit amet ";
    const ClipRef clip = capture(huge);
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    // Opening covers building the sheet, waiting for it to appear and painting it once.
    Clock::time_point start = Clock::now();
    EditItemSheet& sheet = edit(clip);
    ASSERT_TRUE(waitUntil([&] { return sheet.isVisible(); }));
    sheet.grab();
    const double opening = milliseconds(start);
    start = Clock::now();
    for (int key = 0; key < 10; ++key) typeAtEnd(*sheet.editor(), "x");
    // Painting is part of the measure, because layout work may be put off until the text is drawn.
    sheet.grab();
    const double typing = milliseconds(start);
    // The text is ASCII, so bytes equal characters. The 27-byte phrase passes 10,485,760 after
    // 388,362 repeats, at 10,485,774, and the ten typed letters make 10,485,784, grouped as the
    // locale writes numbers.
    EXPECT_EQ(sheet.countText(),
              QString("%1 characters").arg(QLocale().toString(static_cast<qlonglong>(huge.size() + 10))));
    start = Clock::now();
    sheet.save();
    const double saving = milliseconds(start);
    EXPECT_EQ(stored(clip), huge + std::string(10, 'x'));
    // The times are printed and not compared with a limit, so a slow machine does not fail the
    // test.
    std::cout << "10 MiB in the edit sheet: opening " << opening << " ms, 10 keys " << typing << " ms, saving "
              << saving << " ms\n";
}

}  // namespace
}  // namespace quellio

namespace quellio {
namespace {

// Adds the preview to the fixture above and uses the same panel and presenter.
class PreviewSheet : public Sheets {
public:
    // Showing another clip goes through here too. A reference from an earlier call should not be
    // used after that.
    PreviewItemSheet& preview(const ClipRef& clip) {
        model().setPreviewingItem(clip);
        model().flushChanges();
        return *sheets.previewSheet();
    }

    // Converts to standard strings, which GoogleTest prints readably when a comparison fails.
    static std::vector<std::string> strings(const QStringList& texts) {
        std::vector<std::string> result;
        for (const QString& text : texts) result.push_back(text.toStdString());
        return result;
    }
};

TEST_F(PreviewSheet, OffersTheActionsThatSuitTheClip) {
    const ClipRef text = capture("plain words");
    const ClipRef link = capture(ClipItem{.kind = ClipKind::link, .plainText = "https://example.org"});
    const ClipRef scan = captureImage(filledImage({1920, 1080}), "Total 42");
    const ClipRef photo = captureImage(filledImage({30, 20}));
    const ClipRef files = capture(ClipItem{.kind = ClipKind::file, .plainText = "a", .filePaths = {folder / "a.txt"}});
    // The two images differ in recognized text alone, and the one without it has no button to copy
    // it.
    const std::pair<ClipRef, std::vector<std::string>> cases[] = {
        {text, {"Paste"}},
        {link, {"Open", "Paste"}},
        {scan, {"Rotate 90°", "Copy OCR Text", "Paste"}},
        {photo, {"Rotate 90°", "Paste"}},
        {files, {"Open", "Paste"}},
    };
    // The clips are previewed in turn without closing in between, so this also covers going from
    // one kind to the next.
    for (const auto& [clip, actions] : cases) {
        EXPECT_EQ(strings(preview(clip).actionTitles()), actions) << clip->plainText;
    }
    // No-break spaces stand on both sides of the sign, so a search with ordinary spaces would not
    // match.
    EXPECT_THAT(preview(scan).subtitle().toStdString(), HasSubstr("1920\u00A0×\u00A01080")) << "the size never wraps";
}

TEST_F(PreviewSheet, ShowsAColourWithInkThatReads) {
    const ClipRef white = capture(ClipItem{.kind = ClipKind::color, .plainText = "#FFFFFF", .hexColor = "#FFFFFF"});
    // G is no hexadecimal digit and hexColor is unset, so the sheet shows the text as it is and no
    // RGB line.
    const ClipRef broken = capture(ClipItem{.kind = ClipKind::color, .plainText = "#12345G"});
    EXPECT_EQ(strings(preview(white).colorLines()), (std::vector<std::string>{"#FFFFFF", "RGB(255, 255, 255)"}));
    EXPECT_EQ(strings(preview(broken).colorLines()), std::vector<std::string>{"#12345G"});
}

TEST_F(PreviewSheet, PastesAfterClosingAndFollowsARotation) {
    const ClipRef photo = captureImage(filledImage({30, 20}));
    const ClipRef other = capture("other");
    PreviewItemSheet& sheet = preview(photo);
    rotateAndWait(photo->id);
    model().flushChanges();
    ASSERT_EQ(sheets.previewSheet(), &sheet) << "a rotation leaves the sheet open";
    // Rotated from 30 × 20 to 20 × 30; the open sheet shows the new size in its subtitle as well.
    EXPECT_EQ(sheet.liveItem()->imageSize->width, 20);
    EXPECT_THAT(sheet.subtitle().toStdString(), HasSubstr("20\u00A0×\u00A030"));

    PreviewItemSheet& text = preview(other);
    text.pressAction("Paste");
    // Checked without a flush: the model's member is already cleared when the press returns.
    EXPECT_EQ(model().previewingItem(), nullptr);
    EXPECT_EQ(pasteboard.string(), "other");
}

TEST_F(PreviewSheet, KeepsTheClipItWasShownWhenItIsDeleted) {
    const ClipRef clip = capture("soon gone");
    PreviewItemSheet& sheet = preview(clip);
    model().deleteItems({clip->id});
    model().flushChanges();
    ASSERT_EQ(sheets.previewSheet(), &sheet);
    // The model no longer has the clip, so the sheet falls back on the one it was given and does
    // not go blank.
    EXPECT_EQ(sheet.liveItem()->plainText, "soon gone");
}

}  // namespace
}  // namespace quellio
