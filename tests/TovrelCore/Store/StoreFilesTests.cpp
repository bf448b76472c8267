/*
 * Checks what the store leaves on disk: names and modes of image files, pruning, the write-ahead
 * log, recovery of a removed folder, and the removal of old history. The tests act on the folder
 * behind the store's back, then call the store and look at the files, the rows and the undo stack
 * together. The undo stack links these parts, because an image stays on disk as long as a clip or
 * an undo record names it. Closing, erasing and retention drop records, and with them the files
 * that nothing else names.
 */
#include <gmock/gmock.h>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StoreTestSupport.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// 86400 seconds.
constexpr double kDay = 24 * 3600;

// A directory is listed in no particular order, so results with more than one name are compared
// without regard to order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

class StoreFiles : public testing::Test {
protected:
    // Only names the file and does not write it; a test that needs the picture on disk saves it
    // itself.
    ClipItem imageClip(const std::string& filename, std::string text = "image") {
        ClipItem clip = textClip(std::move(text));
        clip.kind = ClipKind::image;
        clip.imageFilename = filename;
        clip.imageSize = PixelSize{.width = 2, .height = 2};
        return clip.withComputedHash();
    }
    fs::path images() const { return folder_ / "Images"; }
    // Searches the raw bytes of SQLite's write-ahead log, where replaced text can outlast its row.
    // A log that is not there holds nothing.
    bool logHolds(const std::string& text) const {
        const fs::path log = folder_ / "quellio.sqlite-wal";
        return fs::exists(log) && readFile(log).find(text) != std::string::npos;
    }
    fs::path thumbnails() const { return folder_ / "Thumbnails"; }

    TemporaryFolder folder_;
    TovrelStore store_{folder_.path()};
};

TEST(ImageFilenames, PassOnlyPlainNamesOfImageFormats) {
    // The limit is 128 characters with the extension: 124 + 4 passes and 125 + 4 does not. The
    // name with a NUL inside is given its length, 7, because the string would otherwise end after
    // the "a".
    const std::pair<std::string, bool> cases[] = {
        {std::string(124, 'a') + ".png", true},
        {std::string(125, 'a') + ".png", false},
        {"..png", false},
        {".hidden.png", false},
        {"a/b.png", false},
        {"a\\b.png", false},
        {"a.gif", false},
        {"noextension", false},
        {"with space.png", false},
        {"ä.png", false},
        {std::string("a\0b.png", 7), false},
        {"", false},
        {"UPPER.PNG", true},
        {"Shot_2024-01-05.jpeg", true},
        {"a.tiff", true},
        {"a.webp", true},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(isValidImageFilename(name), valid) << name;
    EXPECT_EQ(thumbnailFilename("a.png"), "a.png.thumb.png");
    EXPECT_EQ(thumbnailFilename(".png"), std::nullopt);
    EXPECT_EQ(imageFilenameFromThumbnail("a.png.thumb.png"), "a.png");
    // Without ".thumb.png" only "a" is left, which has no image extension and so is no image name.
    EXPECT_EQ(imageFilenameFromThumbnail("a.thumb.png"), std::nullopt);
    EXPECT_EQ(imageFilenameFromThumbnail("a.png"), std::nullopt);
}

TEST_F(StoreFiles, ImagesArePrivateAndAnExistingOneIsKept) {
    // Without a name the store makes one from a random UUID.
    const std::string named = store_.saveImageData("first");
    EXPECT_THAT(named, testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png"));
    EXPECT_EQ(modeOf(images() / named), 0600u);
    // Saving under a name that exists replaces the content, unlike saveImageDataIfAbsent below.
    store_.saveImageData("second", named);
    EXPECT_EQ(readFile(images() / named), "second");

    writeFile(images() / "kept.png", "original");
    // The existing file keeps its content, but its mode must still be tightened from 0644 to 0600.
    fs::permissions(images() / "kept.png", fs::perms(0644));
    EXPECT_EQ(store_.saveImageDataIfAbsent("other", "kept.png"), "kept.png");
    EXPECT_EQ(readFile(images() / "kept.png"), "original");
    EXPECT_EQ(modeOf(images() / "kept.png"), 0600u);

    EXPECT_THAT(namesIn(images()), UnorderedElementsAre(named, "kept.png")) << "no staging file is left";
    EXPECT_EQ(store_.saveThumbnailData("thumb", named), thumbnails() / (named + ".thumb.png"));
    EXPECT_EQ(modeOf(thumbnails() / (named + ".thumb.png")), 0600u);
}

TEST_F(StoreFiles, ANewFileIsNeverCreatedThroughALinkOrOverAFile) {
    // The target is missing, so a check that follows links would take the name for free, and a
    // plain write would create the file outside.
    fs::create_symlink(folder_ / "outside.png", images() / "link.png");
    writeFile(images() / "taken.png", "mine");
    EXPECT_EQ(failureOf([&] { writePrivateNewFile("png", images() / "link.png", "image"); }),
              "Symbolic link not allowed in storage path: " + (images() / "link.png").native());
    EXPECT_EQ(failureOf([&] { writePrivateNewFile("png", images() / "taken.png", "image"); }),
              "Could not write a file: Could not create image: File exists");
    EXPECT_FALSE(fs::exists(folder_ / "outside.png"));
    EXPECT_EQ(readFile(images() / "taken.png"), "mine");
}

// What an unsynced write left after a power cut holds no image, and the next capture of the image puts it right.
TEST_F(StoreFiles, AnEmptyImageFileIsWrittenAgain) {
    // A file that exists but is empty counts as absent; one with content, as in the test above, is
    // kept.
    writeFile(images() / "cut.png", "");
    EXPECT_EQ(store_.saveImageDataIfAbsent("png bytes", "cut.png"), "cut.png");
    EXPECT_EQ(readFile(images() / "cut.png"), "png bytes");
    EXPECT_EQ(modeOf(images() / "cut.png"), 0600u);
}

TEST_F(StoreFiles, AFolderSwappedAfterOpeningIsNeverWrittenThrough) {
    // The new Images folder is an ordinary directory with the right name, not a link. The store
    // must still notice that it is not the folder it opened.
    fs::rename(images(), folder_ / "Moved");
    fs::create_directory(images());
    fs::rename(thumbnails(), folder_ / "MovedThumbnails");
    // This link leads to the very folder that the store opened, and it is refused all the same.
    fs::create_directory_symlink(folder_ / "MovedThumbnails", thumbnails());

    EXPECT_EQ(store_.imageURL("a.png"), std::nullopt);
    EXPECT_EQ(failureOf([&] { store_.saveImageData("png", "a.png"); }), "Invalid image filename: a.png");
    EXPECT_EQ(failureOf([&] { store_.saveThumbnailData("png", "a.png"); }),
              "Symbolic link not allowed in storage path: " + thumbnails().native());
    EXPECT_EQ(failureOf([&] { store_.pruneUnreferencedImages(); }),
              "Symbolic link not allowed in storage path: " + images().native());
    EXPECT_TRUE(fs::is_empty(images()));
    EXPECT_TRUE(fs::is_empty(folder_ / "MovedThumbnails"));
}

TEST_F(StoreFiles, ThePruneKeepsWhatAClipOrAnUndoNamesAndNothingElse) {
    for (const char* name : {"live.png", "undoable.png", "orphan.png"}) {
        writeFile(images() / name, name);
        store_.saveThumbnailData("thumb", name);
    }
    // Differs from the file "live.png" in case. The prune must take both for the same name, or it
    // would delete a picture in use.
    store_.upsertItem(imageClip("LIVE.png"));
    const ClipItem undoable = imageClip("undoable.png", "undoable");
    store_.upsertItem(undoable);
    // From here on only the undo record names this picture.
    store_.deleteItems({undoable.id});
    // Neither is a valid image filename, so the prune leaves them alone as files that are not the
    // store's own.
    for (const char* name : {"notes.txt", ".hidden.png"}) writeFile(images() / name, name);
    writeFile(thumbnails() / "notes.txt", "text");
    fs::create_symlink(folder_ / "outside.png", images() / "dangling.png");

    store_.pruneUnreferencedImages();

    EXPECT_THAT(namesIn(images()),
                UnorderedElementsAre("live.png", "undoable.png", "notes.txt", ".hidden.png", "dangling.png"));
    EXPECT_THAT(namesIn(thumbnails()), UnorderedElementsAre("live.png.thumb.png", "notes.txt"))
        << "an image that only an undo names loses its thumbnail";

    EXPECT_TRUE(store_.undo());
    EXPECT_TRUE(store_.thumbnailURL("undoable.png"));
}

TEST_F(StoreFiles, ClosingRemovesThePicturesThatOnlyAnUndoStillNamed) {
    store_.saveImageData("deleted", "deleted.png");
    const ClipItem deleted = store_.saveCapturedItem(imageClip("deleted.png", "deleted"));
    store_.saveImageData("first", "first.png");
    const ClipItem turned = store_.saveCapturedItem(imageClip("first.png", "turned"));
    std::string latest;
    // Each turn writes a new file and leaves the previous one to the undo record, so this clip
    // ends with four files: "first" and three turned ones.
    for (const char* turn : {"second", "third", "fourth"}) {
        latest = store_.updateRotatedImage(turned.id, turn, PixelSize{2, 2}).value().imageFilename.value();
    }
    store_.saveThumbnailData("thumb", latest);
    store_.deleteItems({deleted.id});
    // Four files of the turned clip and one of the deleted clip.
    ASSERT_EQ(namesIn(images()).size(), 5U) << "while an undo can bring them back";

    // Closing gives up the undo records, so the four pictures that only they named can go, and the
    // latest one stays.
    store_.close();
    EXPECT_THAT(namesIn(images()), ElementsAre(latest));
    EXPECT_THAT(namesIn(thumbnails()), ElementsAre(latest + ".thumb.png"));

    // A picture saved for a copy that never became a clip, in the application's store, which prunes when it opens.
    TovrelStore application(folder_ / "Application", /*pruneOrphanImagesOnOpen=*/true);
    // No clip or undo record ever names this picture, so closing has to remove it.
    application.saveImageData("orphan", "orphan.png");
    application.close();
    EXPECT_THAT(namesIn(folder_ / "Application" / "Images"), testing::IsEmpty());
}

// The log keeps every page as it was written until it is cut short.
TEST_F(StoreFiles, ChangesThatOverwriteTextLeaveNoneOfItInTheLog) {
    const ClipItem clip = store_.saveCapturedItem(textClip("secret text"));
    // Shows that the text does reach the log; otherwise the check after the edit would pass
    // without proving anything.
    ASSERT_TRUE(logHolds("secret text"));
    store_.updateItemText(clip.id, "redacted");
    EXPECT_FALSE(logHolds("secret text")) << "an edit";

    store_.renameItem(clip.id, "secret title");
    store_.renameItem(clip.id, "Title");
    EXPECT_FALSE(logHolds("secret title")) << "a rename";

    store_.updateItemText(clip.id, "secret draft");
    // The undo overwrites the draft in turn, so the draft has to leave the log just as edited text
    // does.
    ASSERT_TRUE(store_.undo());
    EXPECT_FALSE(logHolds("secret draft")) << "the undo of an edit";

    // Needs a folder of its own, because a second store on a folder that is already open is
    // refused.
    TovrelStore other(folder_ / "Other");
    other.saveCapturedItem(textClip("imported"));
    store_.importBackupData(other.exportBackupData());
    // "redacted" was the clip's text again after the undo, so it is what the import replaces.
    EXPECT_FALSE(logHolds("redacted")) << "an import that replaces the history";
}

TEST_F(StoreFiles, AReaderThatHoldsTheLogOnlyDelaysCuttingIt) {
    const ClipItem clip = store_.saveCapturedItem(textClip("secret text"));
    Database reader(store_.databaseURL(), Database::Access::readOnly);
    // BEGIN alone takes no snapshot in SQLite; the first read does. The query below is therefore
    // what holds the log in place.
    reader.execute("BEGIN;");
    ASSERT_EQ(reader.queryInteger("SELECT COUNT(*) FROM clip_items;"), 1) << "which keeps the log as it is";

    // The edit itself succeeds while the reader is active. Only the cutting of the log is put off,
    // which isWipingLog reports.
    store_.updateItemText(clip.id, "redacted");
    EXPECT_TRUE(logHolds("secret text"));
    EXPECT_TRUE(store_.isWipingLog());
    store_.saveCapturedItem(textClip("a copy meanwhile", kNow + 1));
    reader.execute("COMMIT;");
    // The store tries again on its own some time after the reader has finished, so the test has to
    // wait for it.
    EXPECT_TRUE(waitUntil([&] { return !store_.isWipingLog(); }));
    EXPECT_FALSE(logHolds("secret text"));
    EXPECT_THAT(textsOf(store_.fetchAllItems()), ElementsAre("a copy meanwhile", "redacted"));
}

TEST_F(StoreFiles, ARemovedFolderIsMadeAgainWithTheHistoryThatTheStoreHeld) {
    const Pinboard board = store_.createPinboard("Keep", PinboardColor::emerald);
    ClipItem pinned = textClip("pinned", kNow - 1);
    pinned.pinboardID = board.id;
    pinned.pinboardOrder = 0;
    pinned.htmlString = "<b>pinned</b>";
    store_.upsertItem(pinned);
    store_.saveCapturedItem(textClip("copied"));
    // Nothing is missing yet, so there is nothing to restore.
    EXPECT_FALSE(store_.restoreIfRemoved());

    // Removes the database too while the store has it open. What comes back must come from what
    // the store still holds.
    fs::remove_all(folder_.path());
    EXPECT_TRUE(store_.restoreIfRemoved());
    // The first call put the folder back, so a second one finds nothing to do.
    EXPECT_FALSE(store_.restoreIfRemoved());
    // Writes made after the restore must land in the new folder. Closing and opening again proves
    // it, since the new store reads from disk alone.
    store_.saveCapturedItem(textClip("copied after", kNow + 1));
    store_.saveImageDataIfAbsent("png", "picture.png");
    store_.close();

    TovrelStore reopened(folder_.path());
    EXPECT_THAT(textsOf(reopened.fetchAllItems()), ElementsAre("copied after", "copied", "pinned"));
    EXPECT_EQ(reopened.fetchItem(pinned.id), pinned) << "with its pinboard and its rich text";
    EXPECT_THAT(reopened.fetchAllPinboards(), ElementsAre(board));
    EXPECT_THAT(namesIn(folder_ / "Images"), ElementsAre("picture.png"));

    // The Images folder alone.
    fs::remove_all(folder_ / "Images");
    EXPECT_TRUE(reopened.restoreIfRemoved());
    EXPECT_NO_THROW(reopened.saveImageDataIfAbsent("png", "again.png"));
    EXPECT_EQ(reopened.fetchAllItems().size(), 3U);
}

TEST_F(StoreFiles, PicturesThatWentWithTheFolderAreCountedAndNamedByNoClip) {
    for (const char* name : {"a.png", "b.png", "c.png", "deleted.png"}) {
        store_.saveImageDataIfAbsent("png", name);
        store_.saveCapturedItem(imageClip(name, name));
    }
    // Leaves three clips that name a picture, and one that only the undo record holds.
    store_.deleteItems({store_.fetchAllItems().front().id});  // which an undo would bring back
    store_.saveCapturedItem(textClip("words"));

    fs::remove_all(folder_ / "Images");
    // The result is the number of clips that lost their picture, or nothing when no folder was
    // missing. The deleted clip is not counted. A count of zero still tests as true, so compare
    // the number where it matters.
    EXPECT_EQ(store_.restoreIfRemoved(), 3U);
    EXPECT_EQ(store_.restoreIfRemoved(), std::nullopt);
    ASSERT_TRUE(store_.undo());
    // The clip brought back by the undo must have lost its file name too, or it would point to a
    // picture that is gone.
    for (const ClipItem& clip : store_.fetchAllItems()) EXPECT_FALSE(clip.imageFilename) << clip.plainText;

    store_.saveImageDataIfAbsent("png", "a.png");
    EXPECT_EQ(store_.saveCapturedItem(imageClip("a.png", "a.png")).imageFilename, "a.png") << "copied again";
    fs::remove_all(folder_.path());
    // Only the clip copied again named a picture this time, so the count is 1 and not 4.
    EXPECT_EQ(store_.restoreIfRemoved(), 1U);
    // Four picture clips and the words; losing a picture never costs the clip.
    EXPECT_EQ(store_.fetchAllItems().size(), 5U);
}

TEST_F(StoreFiles, RetentionRemovesOnlyUnpinnedClipsOlderThanTheCutoff) {
    const Pinboard board = store_.createPinboard("Keep", PinboardColor::emerald);
    const Date now = kNow;
    const Date cutoff = cutoffDate(RetentionPeriod::oneDay, now, Calendar::current()).value();
    ClipItem old = imageClip("old.png", "old");
    // One second too old, while the next clip lies exactly at the cutoff and is kept: only what is
    // strictly older goes.
    old.createdAt = cutoff - 1;
    store_.saveImageData("png", "old.png");
    store_.upsertItem(old);
    store_.upsertItem(textClip("at the cutoff", cutoff));
    // About ten years old, and kept because it is pinned.
    ClipItem pinned = textClip("pinned", now - 3650 * kDay);
    pinned.pinboardID = board.id;
    store_.upsertItem(pinned);
    // Leaves an undo record for a clip about to expire. Retention has to remove that record along
    // with the clip.
    store_.renameItem(old.id, "Renamed");

    EXPECT_EQ(store_.applyRetention(RetentionPeriod::forever, now), 0u);
    EXPECT_EQ(store_.applyRetention(RetentionPeriod::oneDay, now), 1u);
    EXPECT_THAT(textsOf(store_.fetchAllItems()), ElementsAre("at the cutoff", "pinned"));
    EXPECT_FALSE(fs::exists(images() / "old.png"));
    EXPECT_EQ(store_.applyRetention(RetentionPeriod::oneDay, now), 0u);
    EXPECT_TRUE(store_.undo()) << "the pinboard's creation is still on the stack";
    EXPECT_FALSE(store_.undo()) << "the expired clip's rename is gone from it";
}

TEST_F(StoreFiles, RetentionRefusesABadIdBeforeDeletingAnything) {
    store_.upsertItem(textClip("old", kNow - 10 * kDay));
    // Changes the row behind the store's back, as a damaged database would have it.
    runSQL(store_.databaseURL(), "UPDATE clip_items SET id = 'broken';");
    EXPECT_EQ(failureOf([&] { store_.applyRetention(RetentionPeriod::oneDay, kNow); }),
              "SQLite statement failed: Corrupted row id in clip_items");
    // Counts the rows by SQL, which works without reading the broken id.
    Database raw(store_.databaseURL(), Database::Access::readOnly);
    EXPECT_EQ(raw.queryInteger("SELECT COUNT(*) FROM clip_items;"), 1);
}

TEST_F(StoreFiles, ErasingTheHistoryKeepsPinnedClipsAndCannotBeUndone) {
    const Pinboard board = store_.createPinboard("Keep", PinboardColor::emerald);
    const ClipItem deletedEarlier = store_.saveCapturedItem(imageClip("earlier.png", "earlier"));
    store_.saveImageData("png", "earlier.png");
    // The clip is gone from the history, but its undo record still holds the row and keeps the
    // picture.
    store_.deleteItems({deletedEarlier.id});
    store_.saveCapturedItem(textClip("history"));
    ClipItem pinned = textClip("pinned");
    pinned.pinboardID = board.id;
    store_.upsertItem(pinned);

    // Counts "history" alone, as the earlier clip was deleted before. Its undo record is dropped
    // all the same, and so its picture goes too.
    EXPECT_EQ(store_.eraseUnpinnedHistory(), 1u);
    EXPECT_THAT(textsOf(store_.fetchAllItems()), ElementsAre("pinned"));
    EXPECT_FALSE(fs::exists(images() / "earlier.png"));
    EXPECT_EQ(store_.eraseUnpinnedHistory(), 0u);
    EXPECT_TRUE(store_.undo()) << "the pinboard";
    EXPECT_FALSE(store_.undo()) << "the earlier deletion can no longer bring its clip back";
}

}  // namespace
}  // namespace quellio
