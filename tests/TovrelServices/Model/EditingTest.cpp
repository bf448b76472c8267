/*
 * Drives the model's editing commands against a real store and checks that the loaded clips and
 * pinboards equal what the store holds, whether a command succeeds, fails or fails halfway. Each
 * test starts from the same small history and reads the result from the visible texts, the
 * selection, the toast or the store. Turning a picture and removing many clips finish on a worker,
 * so those tests wait before they look. Others go beneath the model, searching the database files
 * or holding a lock from a second connection.
 */
#include <gmock/gmock.h>

#include <QImage>
#include <QTimer>

#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/TypedText.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Images/ImageCoding.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::StartsWith;

/// Red on the left, blue on the right.
QImage twoPixels() {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::blue);
    return image;
}

/// A history of an image and three texts, two of which are on the first of two pinboards.
class ModelEditing : public testing::Test, public ModelFixture {
protected:
    // A command with the start of the toast it must show when the store refuses it. The same list
    // serves the test where all succeed and the one where all fail.
    struct Command {
        const char* failurePrefix;
        std::function<void()> run;
    };

    /// In an order in which each has something to change.
    std::vector<Command> everyCommand() {
        // Far enough ahead for a retention pass to find the unpinned clips of this test expired.
        const Date nextYear = Date::now() + 365 * 24 * 60 * 60;
        // The order matters: the undo brings back the clip that the deletion before it took, and
        // the pinboard is deleted only after the commands that need it.
        return {
            {"Failed to save clip: ", [this] { capture("captured"); }},
            {"Failed to create item: ", [this] { model().createManualItem(" typed ", "Title"); }},
            {"Rename failed: ", [this] { model().renameItem(clips[0]->id, "Name"); }},
            {"Save failed: ", [this] { model().updateItemText(clips[0]->id, "#A1B2C3"); }},
            {"Image save failed: ", [this] { rotateAndWait(image->id); }},
            {"Reorder failed: ", [this] { model().reorderPinboardItem(clips[0]->id, clips[1]->id); }},
            {"Pin failed: ", [this] { model().pinItems({clips[1]->id}, second); }},
            {"Could not update pinboard: ", [this] { model().updatePinboard(first, "New", PinboardColor::sky); }},
            {"Reorder failed: ", [this] { model().movePinboard(first, second); }},
            {"Could not create pinboard: ",
             [this] { model().createPinboard("Third", PinboardColor::rose, {clips[2]->id}); }},
            {"Delete failed: ", [this] { model().deleteItems({clips[1]->id}); }},
            {"Undo failed: ", [this] { model().undoLastStoreAction(); }},
            {"Could not delete pinboard: ", [this] { model().deletePinboard(first); }},
            {"Retention update failed: ", [this, nextYear] { model().applyRetentionNow(nextYear); }},
            {"Erase failed: ",
             [this] {
                 // The retention pass before this has emptied the unpinned history, so the erase
                 // needs a new clip to remove.
                 capture("erased");
                 model().eraseUnpinnedHistory();
             }},
        };
    }

    // Copies the clips themselves, so that they are compared with the store's by content.
    std::vector<ClipItem> loadedClips() {
        std::vector<ClipItem> loaded;
        for (const ClipRef& clip : *model().items()) loaded.push_back(*clip);
        return loaded;
    }

    void expectModelToMirrorStore() {
        // The loaded clips carry no rich payloads, so the store is asked for its rows without them
        // as well.
        EXPECT_EQ(loadedClips(), store.fetchAllItems(/*includeRichPayloads=*/false));
        EXPECT_EQ(model().pinboards(), store.fetchAllPinboards());
    }

    // Members are initialized in this order, which makes the image the oldest clip. It has no
    // text, so it shows up as "" at the end of the visible texts.
    const ClipRef image = captureImage(twoPixels());
    // The first text ends up in front: the strip then reads a, b, c and the image.
    const std::vector<ClipRef> clips = captureAll({"a", "b", "c"});
    const Uuid first = addPinboard("First", {clips[0], clips[1]});
    const Uuid second = addPinboard("Second");
};

TEST_F(ModelEditing, AfterEveryCommandTheModelMirrorsTheStore) {
    model().selectTab(first);
    for (const Command& command : everyCommand()) {
        SCOPED_TRACE(command.failurePrefix);
        // Taken anew for each command: one that changed nothing would still mirror the store, so
        // the difference has to be checked too.
        const auto before = std::pair(model().items(), model().pinboards());
        command.run();
        EXPECT_NE(std::pair(model().items(), model().pinboards()), before);
        expectModelToMirrorStore();
    }
    // Retention has already removed the captured clip, the typed one and the image, and the others
    // are pinned, which leaves only "erased" to count.
    EXPECT_EQ(toast(), "Erased 1 history item (Pinboards kept)");
    using enum UsageFeature;
    // The second pin comes from the pinboard that was created with a clip already on it.
    EXPECT_THAT(usage.features, ElementsAre(newItem, editItem, pin, pin, pinboardCreated));
}

TEST_F(ModelEditing, AFailingStoreGivesEachCommandItsToastAndLosesNothing) {
    model().selectTab(first);
    const ClipList before = model().items();
    const auto exported = exporter.exportData("a", "a.txt");
    // Reads go on working while each write fails, so the model can still be compared with the
    // store.
    store.execute("PRAGMA query_only = ON;");
    for (const Command& command : everyCommand()) {
        SCOPED_TRACE(command.failurePrefix);
        // Clears the toast of the previous command, which could otherwise pass for this one's.
        model().showToast("");
        command.run();
        // In plain words, not SQLite's "attempt to write a readonly database".
        EXPECT_THAT(toast(), AllOf(StartsWith(command.failurePrefix),
                                   testing::HasSubstr("Quellio may not write to its database")));
        EXPECT_EQ(model().items(), before);
        expectModelToMirrorStore();
    }
    EXPECT_THAT(usage.features, IsEmpty());
    // A deletion that failed must not take the clip's exported file with it.
    EXPECT_TRUE(exists(exported));

    store.execute("PRAGMA query_only = OFF;");
    // The undo that failed in the loop did not use up its step, so the same step succeeds once
    // writes are allowed.
    model().undoLastStoreAction();
    EXPECT_EQ(toast(), "Undone");
}

TEST_F(ModelEditing, AChangeThatWasCommittedIsShownEvenWhenTidyingUpFails) {
    // Another folder in its place, which the store refuses to write through; a missing one would be made again.
    std::filesystem::rename(store.imagesDirectory(), folder / "Moved");
    std::filesystem::create_directory(store.imagesDirectory());
    const auto exported = exporter.exportData("c", "c.txt");

    // The row is deleted and committed before the images folder is tidied, so the toast reports a
    // failure while the clip and its exported file are gone.
    model().deleteItems({clips[2]->id});
    EXPECT_THAT(toast(), StartsWith("Delete failed: "));
    EXPECT_EQ(model().itemByID(clips[2]->id), nullptr);
    EXPECT_FALSE(exists(exported));

    model().undoLastStoreAction();
    EXPECT_THAT(toast(), StartsWith("Undo failed: "));
    // The undo is likewise committed before its tidying fails, so the clip is back despite the
    // toast.
    EXPECT_NE(model().itemByID(clips[2]->id), nullptr);
}

TEST_F(ModelEditing, AnUnreadableRowLeavesTheLoadedClipsOnShow) {
    const ClipList before = model().items();
    // A kind that cannot be read makes the whole reload fail; the list loaded before must stay
    // rather than shrink to the readable rows.
    store.execute("UPDATE clip_items SET kind = 'unknown' WHERE plain_text = 'c';");
    model().reload();
    EXPECT_THAT(toast(), StartsWith("Storage read error: "));
    EXPECT_EQ(model().items(), before);
}

TEST_F(ModelEditing, BlankTextsAndNamesChangeNothing) {
    model().createManualItem(" \n");
    model().createPinboard(" ", PinboardColor::sky);
    model().updatePinboard(first, "\n", PinboardColor::sky);
    // Still the image and the three texts of the fixture.
    EXPECT_EQ(model().items()->size(), 4U);
    EXPECT_THAT(model().pinboards(), ElementsAre(testing::Field(&Pinboard::name, testing::StrEq("First")), testing::_));
}

TEST_F(ModelEditing, ANewPinboardIsShownAndReceivesNewClips) {
    model().createPinboard(" Third ", PinboardColor::rose, {clips[2]->id});
    model().createManualItem(" typed ");
    // The name loses the spaces around it, whereas the typed clip keeps its own.
    EXPECT_EQ(model().activePinboard().value().name, "Third");
    // The new pinboard has become the active tab, so the typed clip is pinned there, after the one
    // it was created with.
    EXPECT_THAT(visibleTexts(), ElementsAre("c", " typed "));
    EXPECT_THAT(selectedTexts(), ElementsAre(" typed "));
}

TEST_F(ModelEditing, ANewPinboardWhoseClipsCouldNotBePinnedIsShownAllTheSame) {
    // Refuses changes to clips but not the insertion of a pinboard, so creating succeeds and only
    // the pinning fails.
    store.execute("CREATE TRIGGER refuse BEFORE UPDATE ON clip_items BEGIN SELECT RAISE(FAIL, 'no pin'); END;");
    model().createPinboard("Third", PinboardColor::rose, {clips[2]->id});
    EXPECT_EQ(toast(), "Pin failed: something unexpected went wrong.") << "the trigger's words are for the log";
    EXPECT_EQ(model().activePinboard().value().name, "Third");
    EXPECT_THAT(visibleTexts(), IsEmpty());
    expectModelToMirrorStore();
    EXPECT_THAT(usage.features, ElementsAre(UsageFeature::pinboardCreated));
}

TEST_F(ModelEditing, ADragUnderASearchReordersTheWholePinboard) {
    // The pinboard then holds a, b, plum 1, pear, plum 2; the search hides all but the two plums,
    // and the fourth clip is never pinned.
    const auto more = captureAll({"plum 1", "pear", "plum 2", "plum, not pinned"});
    model().pinItems({more[0]->id, more[1]->id, more[2]->id}, first);
    model().selectTab(first);
    model().setSearchText("plum");
    // A card dragged forward lands before its target. Plum 2 goes ahead of plum 1, and the hidden
    // pear stays behind both.
    model().reorderPinboardItem(more[2]->id, more[0]->id);
    // The target is not on this pinboard, so the order must not change.
    model().reorderPinboardItem(more[0]->id, more[3]->id);
    model().setSearchText("");
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "b", "plum 2", "plum 1", "pear"));

    // A card dragged backward lands after its target: a leaves the front and follows plum 2.
    model().reorderPinboardItem(clips[0]->id, more[2]->id);
    EXPECT_THAT(visibleTexts(), ElementsAre("b", "plum 2", "a", "plum 1", "pear"));
}

// Otherwise the next Delete takes the card next to the one that came back.
TEST_F(ModelEditing, AnUndoSelectsWhatItBroughtBack) {
    const std::vector<std::string> history = {"a", "b", "c", ""};
    model().selectSingle(clips[1]->id);
    model().deleteSelectedItems();
    model().undoLastStoreAction();
    EXPECT_THAT(selectedTexts(), ElementsAre("b"));
    EXPECT_EQ(model().primarySelectedID(), clips[1]->id);
    // Deletes again without a new selection, so b can only go if the undo selected it.
    model().deleteSelectedItems();
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "c", ""));

    model().undoLastStoreAction();
    model().selectSingle(clips[0]->id);
    model().toggleSelection(clips[2]->id);
    model().deleteSelectedItems();
    model().undoLastStoreAction();
    EXPECT_THAT(selectedTexts(), ElementsAre("a", "c")) << "all of what a deletion of several took";
    EXPECT_EQ(model().primarySelectedID(), clips[0]->id) << "the first of them, which the strip scrolls to";
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "b", "c", ""));

    // A move off the pinboard on show, undone there.
    model().selectTab(first);
    // Moving b to the second pinboard takes it out of the tab on show, and the undo has to return
    // it to its old place behind a.
    model().pinItems({clips[1]->id}, second);
    EXPECT_THAT(visibleTexts(), ElementsAre("a"));
    model().undoLastStoreAction();
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "b"));
    EXPECT_THAT(selectedTexts(), ElementsAre("b"));

    // Undone on a tab that does not show the clip, it is shown where it went back to.
    model().selectTab(first);
    // Without a pinboard the clip is unpinned; its undo, given on the second tab, switches back to
    // the first.
    model().pinItems({clips[0]->id}, std::nullopt);
    model().selectTab(second);
    model().undoLastStoreAction();
    EXPECT_EQ(model().activePinboardID(), first);
    EXPECT_THAT(selectedTexts(), ElementsAre("a"));

    // A drag renumbers the whole pinboard, whose undo leaves the selection on the card that was dragged.
    model().selectSingle(clips[1]->id);
    // The drag gives b, a and writes new positions for both, yet the undo selects b alone.
    model().reorderPinboardItem(clips[1]->id, clips[0]->id);
    model().undoLastStoreAction();
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "b"));
    EXPECT_THAT(selectedTexts(), ElementsAre("b"));

    // Nothing comes back from undoing a creation: the selection stays in the strip.
    model().selectTab(std::nullopt);
    model().createManualItem("typed");
    model().undoLastStoreAction();
    EXPECT_EQ(selectedTexts().size(), 1U);
    EXPECT_THAT(visibleTexts(), ElementsAreArray(history));

    // An import that replaced the history gives all of it back.
    TovrelStore other(folder / "Other");
    other.saveCapturedItem(clipFromTypedText("imported"));
    // The import goes past the model, which therefore needs a reload before it can undo it.
    store.importBackupData(other.exportBackupData());
    model().reload();
    model().undoLastStoreAction();
    ASSERT_TRUE(waitUntil([&] { return !model().isChangingHistory(); })) << "it runs on a worker";
    EXPECT_THAT(selectedTexts(), ElementsAreArray(history));
}

TEST_F(ModelEditing, RotationTurnsThePictureClockwiseAndUpdatesItsPreview) {
    // The preview must follow the turn to the new picture, not go on showing the clip as it was
    // when opened.
    model().setPreviewingItem(image);
    rotateAndWait(image->id);

    const ClipRef rotated = model().previewingItem();
    EXPECT_EQ(rotated->imageSize, (PixelSize{1, 2}));
    const QImage pixels = decodeImageFile(store.imageURL(rotated->imageFilename.value()).value());
    // Clockwise, the left side becomes the top: red, blue side by side turns into red above blue.
    EXPECT_EQ(pixels.pixelColor(0, 0), Qt::red);
    EXPECT_EQ(pixels.pixelColor(0, 1), Qt::blue);

    model().undoLastStoreAction();
    EXPECT_EQ(model().itemByID(image->id)->imageFilename, image->imageFilename);
    EXPECT_EQ(model().itemByID(image->id)->imageSize, (PixelSize{2, 1}));

    // A text has no picture to turn, which gives a toast instead of a change.
    rotateAndWait(clips[0]->id);
    EXPECT_EQ(toast(), "Could not rotate image");
}

TEST_F(ModelEditing, ALargePictureIsTurnedWhileTheEventLoopGoesOn) {
    const ClipRef large = captureImage(filledImage({3840, 2160}));
    // Starts as true, so that the test also fails if the timer never runs.
    bool wasTurnedBeforeTheTimer = true;
    // Runs on the first pass of the event loop; had the turn blocked the main thread, the new size
    // would already be there.
    QTimer::singleShot(0,
                       [&] { wasTurnedBeforeTheTimer = model().itemByID(large->id)->imageSize != large->imageSize; });

    model().rotateImageItem(large->id);
    EXPECT_EQ(model().itemByID(large->id)->imageSize, large->imageSize) << "the turn is not awaited";
    ASSERT_TRUE(waitUntil([&] { return model().itemByID(large->id)->imageSize == PixelSize{2160, 3840}; }));
    EXPECT_FALSE(wasTurnedBeforeTheTimer);
}

TEST_F(ModelEditing, TurnsInARowFollowOneAnotherAndADeletedClipIsNotTurned) {
    model().rotateImageItem(image->id);
    // Requested before the first turn is done, yet it must build on its result: two quarter turns
    // put blue on the left.
    model().rotateImageItem(image->id);
    // The new file is awaited first, because after two turns the size is 2 by 1 again, as in the
    // original, and the next wait alone would end at once.
    ASSERT_TRUE(waitUntil([&] { return model().itemByID(image->id)->imageFilename != image->imageFilename; }));
    ASSERT_TRUE(waitUntil([&] { return model().itemByID(image->id)->imageSize == PixelSize{2, 1}; }));
    const QImage halfTurned = decodeImageFile(store.imageURL(*model().itemByID(image->id)->imageFilename).value());
    EXPECT_EQ(halfTurned.pixelColor(0, 0), Qt::blue);
    EXPECT_EQ(halfTurned.pixelColor(1, 0), Qt::red);
    model().undoLastStoreAction();
    EXPECT_EQ(model().itemByID(image->id)->imageSize, (PixelSize{1, 2})) << "each turn is undone on its own";
    model().undoLastStoreAction();
    EXPECT_EQ(model().itemByID(image->id)->imageFilename, image->imageFilename);

    model().rotateImageItem(image->id);
    // The clip is deleted while its turn is still under way, so the result finds nothing to be
    // applied to.
    model().deleteItems({image->id});
    waitForWorkers();
    // The worker's result reaches the model through the event loop, so its toast appears only once
    // the events are handled.
    drainEvents();
    EXPECT_EQ(toast(), "Could not rotate image");
    EXPECT_EQ(store.fetchItem(image->id), std::nullopt);
    model().undoLastStoreAction();
    EXPECT_EQ(model().itemByID(image->id)->imageFilename, image->imageFilename);
    // The one file is the original picture, which the undo needs and which must outlast the
    // deletion.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.imagesDirectory()), {}), 1)
        << "nothing of the turn was written";
}

// A password copied by mistake must leave the disk with its clip: the log keeps every page that was ever written to it
// until it is checkpointed and cut short.
TEST_F(ModelEditing, ARemovedClipLeavesNoTraceInTheDatabaseFiles) {
    // Searches the raw bytes of the database, its write-ahead log and the log's shared-memory
    // file; one that does not exist holds nothing.
    const auto filesHold = [&](const std::string& bytes) {
        for (const char* name : {"quellio.sqlite", "quellio.sqlite-wal", "quellio.sqlite-shm"}) {
            const std::filesystem::path file = store.baseDirectory() / name;
            if (exists(file) && readFile(file).find(bytes) != std::string::npos) return true;
        }
        return false;
    };
    // A removal, and whether it can be undone: where it can, the clip must come back whole
    // although the files no longer hold its text.
    struct Case {
        const char* command;
        std::function<void(const ClipRef&)> remove;
        bool undoable;
    };
    const Case cases[] = {
        {"Delete", [this](const ClipRef& clip) { model().deleteItems({clip->id}); }, true},
        {"Delete Pinboard", [this](const ClipRef& clip) { model().deletePinboard(addPinboard("Secrets", {clip})); },
         true},
        {"Erase History", [this](const ClipRef&) { model().eraseUnpinnedHistory(); }, false},
        {"Retention", [this](const ClipRef&) { model().applyRetentionNow(Date::now() + 365 * 24 * 60 * 60); }, false},
    };
    for (const auto& [command, remove, undoable] : cases) {
        // A short text lives in its row's page; a long one spills over into pages of its own.
        for (const int repeats : {1, 2000}) {
            // Names the command and the length, so that a clip restored in an earlier round cannot
            // be mistaken for this one.
            const std::string marker = text::concat("pw:", command, ":", repeats, ":");
            std::string secret;
            // The marker is repeated throughout, so a single page left behind would be noticed.
            // For "Delete" with 2000 repeats the text is 38890 bytes long.
            for (int index = 0; index < repeats; ++index) secret += text::concat(marker, index, " ");
            SCOPED_TRACE(text::concat(command, ", ", secret.size(), " bytes"));
            const ClipRef clip = capture(secret);
            // Without proof that the text was in the files, its absence after the removal would
            // say nothing.
            ASSERT_TRUE(filesHold(marker));

            remove(clip);
            ASSERT_EQ(model().itemByID(clip->id), nullptr);
            EXPECT_FALSE(filesHold(marker));
            if (!undoable) continue;
            model().undoLastStoreAction();
            ASSERT_NE(model().itemByID(clip->id), nullptr);
            EXPECT_EQ(model().itemByID(clip->id)->plainText, secret);
        }
    }
}

// Another program holds the database's write lock, so that the worker waits in the middle of the removal for as long as
// the test needs: the main thread must go on meanwhile.
TEST_F(ModelEditing, ARemovalOfManyClipsRunsOnAWorkerKeepingACopyTakenMeanwhile) {
    // A week is far shorter than the year that the retention case jumps ahead.
    model().updateSettings([](TovrelSettings& settings) { settings.keepHistory = RetentionPeriod::oneWeek; });
    const Date nextYear = Date::now() + 365 * 24 * 60 * 60;
    struct Case {
        const char* command;
        std::function<void()> remove;
        // Whether a clip deleted earlier is out of reach of undo afterwards: it is after an erase,
        // but not after a retention pass.
        bool forgetsWhatWasDeleted;
    };
    const Case cases[] = {
        {"Erase History", [this] { model().eraseUnpinnedHistory(); }, true},
        {"Retention", [this, nextYear] { model().applyRetentionNow(nextYear); }, false},
    };
    for (const auto& [command, remove, forgetsWhatWasDeleted] : cases) {
        SCOPED_TRACE(command);
        // Reaches the number of clips from which a removal is handed to a worker; saving them
        // straight to the store leaves the model to one reload.
        for (std::size_t index = 0; index < AppModel::kManyClipsToRemove; ++index) {
            store.saveCapturedItem(clipFromTypedText(text::concat(command, " ", index)));
        }
        model().reload();
        // Leaves a step to undo before the removal begins, which the last check of the round looks
        // for.
        const ClipRef deleted = capture("deleted before");
        model().deleteItems({deleted->id});
        std::size_t pinnedCount = 0;
        for (const ClipRef& clip : *model().items()) pinnedCount += clip->isPinned() ? 1 : 0;

        Database blocker(store.databaseURL().string(), Database::Access::readWrite);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first statement
        // and block nobody until then.
        blocker.execute("BEGIN IMMEDIATE;");
        remove();
        EXPECT_TRUE(model().isChangingHistory());
        capture(text::concat("copied during ", command));
        EXPECT_EQ(visibleTexts().front(), text::concat("copied during ", command)) << "shown at once";
        // A copy is taken in during the removal, but a deletion is turned away with a toast.
        model().deleteItems({model().items()->back()->id});
        EXPECT_EQ(model().toastMessage(), "Quellio is still replacing the history. Try again in a moment.");
        // Releases the lock, so that the worker can go on.
        blocker.execute("COMMIT;");
        ASSERT_TRUE(waitUntil([&] { return !model().isChangingHistory(); }));

        EXPECT_EQ(visibleTexts().front(), text::concat("copied during ", command)) << "stored where a copy goes";
        // Only pinned clips and the one copied meanwhile remain: with a and b pinned that makes 2
        // + 1 = 3.
        EXPECT_EQ(model().items()->size(), pinnedCount + 1);
        expectModelToMirrorStore();
        while (store.canUndo()) model().undoLastStoreAction();
        EXPECT_EQ(model().itemByID(deleted->id) == nullptr, forgetsWhatWasDeleted)
            << "after an erase nothing comes back";
    }
}

TEST_F(ModelEditing, AToastCountsEveryTimeAndClearsItself) {
    model().showToast("Same");
    model().showToast("Same");
    // The text is the same both times, so only the sequence number tells that a second toast was
    // shown.
    EXPECT_EQ(model().toastSequence(), 2U);
    EXPECT_TRUE(waitUntil([&] { return !model().toastMessage(); }));
}

}  // namespace
}  // namespace quellio
