/*
 * Drives the store through its editing calls and checks the rows, the image files and the undo
 * stack after them. The fixture gives each test a fresh folder with an open store, and its helpers
 * save a clip, read it back and list the history. Much rests on which calls leave an undo record:
 * renames, pins, text edits and deletions do, while rows put in place with upsertItem do not.
 * Tests that count undo steps depend on that difference, so an extra recorded call in their setup
 * would shift the steps they expect.
 */
#include <gmock/gmock.h>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Store/StoreTestSupport.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;
using testing::ElementsAre;

class StoreEdits : public testing::Test {
protected:
    // Goes through the capture path, so a second call with the same text moves the first clip to
    // the top and adds no new one.
    ClipItem saved(std::string text, Date createdAt = kNow) {
        return store_.saveCapturedItem(textClip(std::move(text), createdAt));
    }
    // For an id without a row, value() throws and the test fails there, which keeps a missing clip
    // from passing for an empty one.
    ClipItem stored(Uuid id) const { return store_.fetchItem(id).value(); }
    std::vector<std::string> history() const { return textsOf(store_.fetchAllItems()); }

    // Declared before the store, so the folder exists when the store opens and is removed after
    // the store is gone.
    TemporaryFolder folder_;
    TovrelStore store_{folder_.path()};
};

TEST_F(StoreEdits, CapturingKnownContentMovesTheStoredClipToTheTop) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::amber);
    // At kNow - 100 this clip lies below "other" at kNow - 50. Only the new capture at kNow can
    // put it on top.
    const ClipItem first = saved("same", kNow - 100);
    store_.pinItems({first.id}, board.id);
    store_.renameItem(first.id, "Mine");
    saved("other", kNow - 50);

    ClipItem again = textClip("same", kNow);
    again.ocrText = "seen";
    again.sourceAppName = "Terminal";
    const ClipItem result = store_.saveCapturedItem(again);

    EXPECT_EQ(result.id, first.id);
    EXPECT_EQ(result.createdAt, kNow);
    EXPECT_EQ(result.customTitle, "Mine");
    EXPECT_EQ(result.pinboardID, board.id);
    // The new capture said "Terminal", but the source app that was stored first stays, as do the
    // title and the pinboard.
    EXPECT_EQ(result.sourceAppName, "Editor");
    EXPECT_EQ(result.ocrText, "seen") << "taken because the stored clip had none";
    EXPECT_EQ(stored(first.id), result);
    EXPECT_THAT(history(), ElementsAre("same", "other"));

    // Recognised text fills an empty field and never replaces one: "later" is dropped because
    // "seen" is already there.
    again.ocrText = "later";
    EXPECT_EQ(store_.saveCapturedItem(again).ocrText, "seen");
}

TEST_F(StoreEdits, AKnownPictureCopiedFromAnotherFileNamesThatFileAndBringsBackALostPicture) {
    // Builds captures of one and the same picture that differ in path and date.
    const auto picture = [](std::vector<FilePath> paths, Date createdAt) {
        ClipItem clip = textClip(paths.empty() ? "Image (2 × 2)" : paths.front().displayText(), createdAt);
        clip.kind = ClipKind::image;
        clip.filePaths = std::move(paths);
        clip.imageFilename = "pixels.png";
        clip.imageSize = PixelSize{.width = 2, .height = 2};
        // Set by hand from the same pixels whatever the path, which is what makes the store see a
        // known picture in all of these captures.
        clip.contentHash = ClipItem::computeHash(ClipKind::image, "pixels");
        return clip;
    };
    const ClipItem first = store_.saveCapturedItem(picture({"/a/x.png"}, kNow - 10));
    store_.renameItem(first.id, "Scan");

    const ClipItem moved = store_.saveCapturedItem(picture({"/b/y.png"}, kNow));
    EXPECT_EQ(moved.id, first.id);
    EXPECT_THAT(moved.filePaths, ElementsAre("/b/y.png"));
    // The text of such a clip is its path, so it has to follow the new file, while the title given
    // by the user stays.
    EXPECT_EQ(moved.plainText, "/b/y.png");
    EXPECT_EQ(moved.customTitle, "Scan");
    EXPECT_EQ(stored(first.id), moved);

    EXPECT_THAT(store_.saveCapturedItem(picture({}, kNow + 1)).filePaths, ElementsAre("/b/y.png"))
        << "the pixels alone say nothing of where the file went";

    // Stands for a clip whose picture has gone: upsertItem writes the row as given, without the
    // merging that a capture does.
    ClipItem lost = stored(first.id);
    lost.imageFilename.reset();
    store_.upsertItem(lost);
    // The next capture of the same pixels fills the missing file name in again.
    EXPECT_EQ(store_.saveCapturedItem(picture({"/b/y.png"}, kNow + 2)).imageFilename, "pixels.png");
    // Four captures in all have ended in one row.
    EXPECT_EQ(store_.fetchAllItems().size(), 1U);
}

TEST_F(StoreEdits, TypedTextBecomesAColourALinkOrText) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::amber);
    // The blanks around the colour are trimmed and its digits raised to capitals, so " #a1b2c3 "
    // is stored as "#A1B2C3".
    const ClipItem colour = store_.createManualTextItem(" #a1b2c3 ", std::nullopt, board.id);
    const ClipItem link = store_.createManualTextItem("https://example.org/page", "Site", board.id);
    const ClipItem words = store_.createManualTextItem("plain words");

    EXPECT_EQ(colour.kind, ClipKind::color);
    EXPECT_EQ(colour.hexColor, "#A1B2C3");
    EXPECT_EQ(link.kind, ClipKind::link);
    EXPECT_EQ(link.urlString, "https://example.org/page");
    EXPECT_EQ(words.kind, ClipKind::text);
    EXPECT_EQ(words.sourceAppName, "Quellio");
    EXPECT_EQ(words.sourceAppBundleID, "app.quellio.Quellio");
    // Positions count from 0 in the order of creation. The third clip names no pinboard and so has
    // no position at all.
    EXPECT_EQ(colour.pinboardOrder, 0);
    EXPECT_EQ(link.pinboardOrder, 1);
    EXPECT_EQ(words.pinboardOrder, std::nullopt);
    EXPECT_EQ(stored(link.id), link);

    // The newest creation is the one undone, here the plain words.
    EXPECT_TRUE(store_.undo());
    EXPECT_FALSE(store_.fetchItem(words.id));
}

TEST_F(StoreEdits, RenamingTrimsAndABlankTitleRemovesIt) {
    const ClipItem clip = saved("text");
    store_.renameItem(clip.id, "  Title \n");
    EXPECT_EQ(stored(clip.id).customTitle, "Title");
    // Looks like a call without effect, but it leaves a record. The three renames give three
    // records: the first undo brings "Title" back after the blank one, and the second undoes this
    // one and leaves "Title" standing. Without a record here, the second undo would reach the
    // first rename and remove the title.
    store_.renameItem(clip.id, "Title");
    store_.renameItem(clip.id, " \t ");
    EXPECT_EQ(stored(clip.id).customTitle, std::nullopt);

    EXPECT_TRUE(store_.undo());
    EXPECT_TRUE(store_.undo()) << "a rename to the same title is undoable too";
    EXPECT_EQ(stored(clip.id).customTitle, "Title");
    // The title is no part of the content hash, so renaming does not affect how a later capture is
    // matched.
    EXPECT_EQ(stored(clip.id).contentHash, clip.contentHash);
}

TEST_F(StoreEdits, NewTextDerivesTheKindAgainAndDropsTheRichForms) {
    struct Case {
        ClipKind kind;
        const char* newText;
        ClipKind expected;
        std::optional<std::string> url;
        std::optional<std::string> hex;
    };
    // Links, colours, plain and rich text take their new kind from what the text looks like. An
    // image stays an image, even when its new text reads as a colour.
    const Case cases[] = {
        {ClipKind::link, "no address here", ClipKind::text, std::nullopt, std::nullopt},
        {ClipKind::link, "https://example.org/b", ClipKind::link, "https://example.org/b", std::nullopt},
        {ClipKind::color, "not a colour", ClipKind::text, std::nullopt, std::nullopt},
        {ClipKind::color, "#00ff00", ClipKind::color, std::nullopt, "#00FF00"},
        {ClipKind::text, "#112233", ClipKind::color, std::nullopt, "#112233"},
        {ClipKind::text, "https://example.org", ClipKind::link, "https://example.org", std::nullopt},
        {ClipKind::richText, "still words", ClipKind::text, std::nullopt, std::nullopt},
        {ClipKind::image, "#112233", ClipKind::image, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.newText);
        // The prefix makes the old text differ from the new one in every case, so the hash must
        // change with the edit.
        ClipItem clip = textClip(std::string("before ") + test.newText);
        clip.kind = test.kind;
        clip.rtfData = "{\\rtf1 x}";
        clip.htmlString = "<b>x</b>";
        // Neither this address nor the colour below is expected in any case, so a value left over
        // from before the edit would show up.
        if (test.kind == ClipKind::link) clip.urlString = "https://example.org/a";
        if (test.kind == ClipKind::color) clip.hexColor = "#000000";
        // Taken last, once the kind and the other fields are final, since the checks below compare
        // this hash with the edited one.
        clip = clip.withComputedHash();
        store_.upsertItem(clip);

        store_.updateItemText(clip.id, test.newText);
        const ClipItem edited = stored(clip.id);
        EXPECT_EQ(edited.kind, test.expected);
        EXPECT_EQ(edited.plainText, test.newText);
        EXPECT_EQ(edited.urlString, test.url);
        EXPECT_EQ(edited.hexColor, test.hex);
        EXPECT_EQ(edited.rtfData, std::nullopt);
        EXPECT_EQ(edited.htmlString, std::nullopt);
        EXPECT_EQ(edited.contentHash, edited.computeHash());
        EXPECT_NE(edited.contentHash, clip.contentHash);

        EXPECT_TRUE(store_.undo());
        // Compares the whole clip, so an undo that restored the text but lost the RTF, the HTML or
        // the old kind would fail.
        EXPECT_EQ(stored(clip.id), clip) << "the undo record holds the whole row, rich forms included";
    }
}

TEST_F(StoreEdits, ARotatedImageGetsAFileNamedByItsContentAndUndoFindsTheOldOne) {
    ClipItem picture = textClip("picture");
    picture.kind = ClipKind::image;
    // The file is saved before the row that names it, and under a name of the test's choosing, to
    // tell it from the one the store derives after the rotation.
    picture.imageFilename = store_.saveImageData("upright", "upright.png");
    picture.imageSize = PixelSize{.width = 4, .height = 3};
    store_.upsertItem(picture);

    const std::optional<ClipItem> rotated =
        store_.updateRotatedImage(picture.id, "turned png", PixelSize{.width = 3, .height = 4});
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->contentHash, ClipItem::computeHash(ClipKind::image, "turned png"));
    // The name is the first 24 characters of the content hash plus the extension. The rotated
    // picture thus gets a file of its own and the old file stays for the undo.
    EXPECT_EQ(rotated->imageFilename, rotated->contentHash.substr(0, 24) + ".png");
    EXPECT_EQ(stored(picture.id), *rotated);
    EXPECT_EQ(readFile(folder_ / "Images" / *rotated->imageFilename), "turned png");

    EXPECT_TRUE(store_.undo());
    EXPECT_EQ(stored(picture.id), picture);
    EXPECT_EQ(readFile(folder_ / "Images" / "upright.png"), "upright");
    EXPECT_FALSE(fs::exists(folder_ / "Images" / *rotated->imageFilename)) << "pruned after the undo";
    // An unknown id gives an empty result and no exception.
    EXPECT_EQ(store_.updateRotatedImage(Uuid::random(), "png", {.width = 1, .height = 1}), std::nullopt);
}

TEST_F(StoreEdits, PinningAppendsToThePinboardAndReorderingCountsEveryPosition) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::amber);
    const ClipItem x = saved("x");
    const ClipItem y = saved("y");
    const ClipItem z = saved("z");
    // Two ids in one call take positions 0 and 1 in the order given and make a single undo record.
    store_.pinItems({x.id, z.id}, board.id);
    EXPECT_EQ(stored(x.id).pinboardOrder, 0);
    EXPECT_EQ(stored(z.id).pinboardOrder, 1);

    store_.pinItems({x.id}, board.id);
    // The highest position was 1, so x goes to 2; position 0 stays empty until a reorder.
    EXPECT_EQ(stored(x.id).pinboardOrder, 2) << "a clip already there moves to the end";

    // The clip y is not on this pinboard and gets no position, but its place in the list still
    // counts: x gets 0, 1 is skipped and z gets 2.
    store_.reorderItems(board.id, {x.id, y.id, z.id});
    EXPECT_EQ(stored(x.id).pinboardOrder, 0);
    EXPECT_EQ(stored(y.id).pinboardOrder, std::nullopt);
    EXPECT_EQ(stored(z.id).pinboardOrder, 2);

    // No pinboard means unpin, which must clear the position together with the pinboard.
    store_.pinItems({z.id}, std::nullopt);
    EXPECT_EQ(stored(z.id).pinboardID, std::nullopt);
    EXPECT_EQ(stored(z.id).pinboardOrder, std::nullopt);

    EXPECT_TRUE(store_.undo());
    EXPECT_EQ(stored(z.id).pinboardOrder, 2);
    const std::size_t undoable = 5;  // the pinboard, two pins, the reorder and the unpin: one was undone
    store_.pinItems({Uuid::random()}, board.id);
    store_.reorderItems(board.id, {Uuid::random()});
    // One of the five was undone above, so the loop takes back the remaining four. The two calls
    // with unknown ids come before it, so a record left by them would be used up here and one more
    // undo would still succeed below.
    for (std::size_t step = 1; step < undoable; ++step) EXPECT_TRUE(store_.undo()) << step;
    EXPECT_FALSE(store_.undo()) << "ids that name nothing wrote nothing and left no record";
    EXPECT_THAT(store_.fetchAllPinboards(), ElementsAre());
}

TEST_F(StoreEdits, UndoingADeletionBringsBackRowsAndImages) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::rose);
    ClipItem picture = textClip("picture");
    picture.kind = ClipKind::image;
    picture.imageFilename = store_.saveImageData("png bytes", "picture.png");
    picture.imageSize = PixelSize{.width = 4, .height = 3};
    picture.rtfData = "{\\rtf1 picture}";
    picture.htmlString = "<img>";
    // Pinned through the row itself, which leaves no record, so the deletion is the newest one
    // when the undo comes.
    picture.pinboardID = board.id;
    picture.pinboardOrder = 0;
    store_.upsertItem(picture);
    const ClipItem words = saved("words");

    // Both clips go in one call, and one undo brings both back.
    store_.deleteItems({picture.id, words.id});
    EXPECT_THAT(history(), ElementsAre());
    EXPECT_TRUE(fs::exists(folder_ / "Images" / "picture.png")) << "the undo record still names it";

    EXPECT_TRUE(store_.undo());
    // The whole row is compared, so the rich forms, the pinboard and the position have to come
    // back too.
    EXPECT_EQ(stored(picture.id), picture);
    EXPECT_EQ(stored(words.id), words);
    EXPECT_EQ(readFile(folder_ / "Images" / "picture.png"), "png bytes");
}

TEST_F(StoreEdits, UndoingAPinboardDeletionRestoresItsClipsInOrder) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::rose);
    const ClipItem a = saved("a");
    const ClipItem b = saved("b");
    // Pinned in the opposite order to their creation, so the list "b", "a" at the end shows that
    // the pinboard's own order was restored.
    store_.pinItems({b.id, a.id}, board.id);

    store_.deletePinboard(board.id);
    EXPECT_THAT(store_.fetchAllPinboards(), ElementsAre());
    EXPECT_THAT(history(), ElementsAre()) << "its clips go with it";

    EXPECT_TRUE(store_.undo());
    EXPECT_THAT(store_.fetchAllPinboards(), ElementsAre(board));
    EXPECT_THAT(textsOf(store_.fetchItems(board.id)), ElementsAre("b", "a"));
}

TEST_F(StoreEdits, UndoingACreatedPinboardKeepsTheClipsPinnedToItSince) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::rose);
    const ClipItem clip = saved("kept");
    ClipItem pinned = clip;
    pinned.pinboardID = board.id;
    pinned.pinboardOrder = 0;
    // With pinItems the undo would take back the pin first and never reach the creation of the
    // pinboard.
    store_.upsertItem(pinned);  // by a change that left no record

    EXPECT_TRUE(store_.undo());
    EXPECT_THAT(store_.fetchAllPinboards(), ElementsAre());
    // The clip as it was before the pin: removing the pinboard clears both the pinboard id and the
    // position and leaves the rest alone.
    EXPECT_EQ(stored(clip.id), clip);
}

TEST_F(StoreEdits, OnlyTheLastTwentyChangesCanBeUndone) {
    const ClipItem clip = saved("text");
    // With 21 renames the record of the first one falls off the end. Twenty undos lead from "21"
    // back to "1", and the step from "1" to no title is gone.
    for (int title = 1; title <= 21; ++title) store_.renameItem(clip.id, std::to_string(title));
    for (int step = 0; step < 20; ++step) EXPECT_TRUE(store_.undo());
    EXPECT_FALSE(store_.undo());
    EXPECT_EQ(stored(clip.id).customTitle, "1");
}

// Every failure is an error with its fixed text, and leaves the rows, the files and the undo stack as they were.
TEST_F(StoreEdits, AFailureChangesNothing) {
    const Pinboard board = store_.createPinboard("Work", PinboardColor::indigo);
    const ClipItem clip = saved("text");
    // Leaves two records, the pinboard and this pin. The end of the test counts on exactly those.
    store_.pinItems({clip.id}, board.id);
    // Its target does not exist, so an image written through the link would appear outside the
    // Images folder.
    fs::create_symlink(folder_ / "elsewhere.png", folder_ / "Images" / "linked.png");
    const Uuid missingBoard = Uuid::random();

    struct Case {
        const char* what;
        std::function<void()> call;
        std::string text;
    };
    ClipItem tooFar = clip;
    // One more than the largest 32-bit signed integer, 2147483647.
    tooFar.pinboardOrder = 2147483648;
    ClipItem badSize = clip;
    badSize.imageSize = PixelSize{.width = 0, .height = 0};
    ClipItem slashed = textClip("image");
    slashed.imageFilename = "../outside.png";
    // The calls are only stored here and run in the loop below, after the rows have been noted.
    // They refer to the local clips, which therefore have to outlive the loop.
    const Case cases[] = {
        {"an order beyond 32 bits", [&] { store_.upsertItem(tooFar); },
         "Serialization error: Integer value 2147483648 out of Int32 bounds"},
        {"a size that could not be read back", [&] { store_.upsertItem(badSize); },
         "Serialization error: Invalid image size 0 × 0"},
        {"a sort order beyond 32 bits",
         [&] { store_.upsertPinboard(Pinboard{.id = board.id, .name = "x", .sortOrder = 3'000'000'000}); },
         "Serialization error: Pinboard sortOrder out of Int32 bounds"},
        {"an image name with a path", [&] { store_.saveCapturedItem(slashed); },
         "Invalid image filename: ../outside.png"},
        {"an image name with a path, saved", [&] { store_.saveImageData("png", "a/b.png"); },
         "Invalid image filename: a/b.png"},
        {"an image saved through a link", [&] { store_.saveImageDataIfAbsent("png", "linked.png"); },
         "Symbolic link not allowed in storage path: " + (folder_ / "Images" / "linked.png").native()},
        {"a pin to a pinboard that does not exist", [&] { store_.pinItems({clip.id}, missingBoard); },
         "SQLite statement failed: FOREIGN KEY constraint failed"},
        {"typed text for a pinboard that does not exist",
         [&] { store_.createManualTextItem("new", std::nullopt, missingBoard); },
         "SQLite statement failed: FOREIGN KEY constraint failed"},
        {"a second write that fails",
         [&] {
             // The first write succeeds inside the transaction, so its row must disappear again
             // when the second one throws.
             store_.inTransaction([&] {
                 store_.upsertItem(textClip("first"));
                 store_.upsertItem(tooFar);
             });
         },
         "Serialization error: Integer value 2147483648 out of Int32 bounds"},
        {"a second store on the folder", [&] { TovrelStore second(folder_.path()); },
         "Storage directory is already locked by another Quellio instance"},
    };
    // Noted once before the first case. A change left by any case would also fail the cases that
    // follow it.
    const auto items = store_.fetchAllItems();
    const auto pinboards = store_.fetchAllPinboards();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        try {
            test.call();
            ADD_FAILURE() << "no failure";
        } catch (const TovrelStoreError& error) {
            EXPECT_EQ(error.what(), test.text);
            // Tells the caller that nothing was written, which the comparisons below confirm.
            EXPECT_FALSE(error.changeWasCommitted());
        }
        EXPECT_EQ(store_.fetchAllItems(), items);
        EXPECT_EQ(store_.fetchAllPinboards(), pinboards);
        EXPECT_TRUE(fs::is_empty(folder_ / "Thumbnails"));
        // Counts all entries, so a half-written or temporary file left by a failed save would be
        // noticed as well.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Images"), {}), 1) << "only the link";
    }
    EXPECT_TRUE(store_.undo()) << "the pin";
    EXPECT_TRUE(store_.undo()) << "the pinboard";
    EXPECT_FALSE(store_.undo()) << "no failure left a record";
}

}  // namespace
}  // namespace quellio
