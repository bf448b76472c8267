/*
 * Follows captured clips from the model into its store and back into the visible list: their
 * order, repeated content, retention, recognised text, lost pictures and pauses. Times are passed
 * in as offsets from one start date, so no test has to wait for a clip to age. Several tests
 * change the store behind the model's back, to make a write fail or to show that the model did not
 * read a row again.
 */
#include <gmock/gmock.h>

#include <QImage>

#include "Support/Core/Wait.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Thirty days in seconds, the unit in which dates are added and subtracted here.
constexpr double kMonth = 30 * 24 * 60 * 60;

class ModelCapture : public testing::Test, public ModelFixture {
protected:
    // Uses the same moment as the clip's creation date and as the model's current time, so that a
    // test can move the clock either way. The result is null when the clip could not be stored.
    ClipRef captureAt(Date now, std::string text) {
        const ClipItem clip{.id = Uuid::random(), .plainText = std::move(text), .createdAt = now};
        return model().handleCapturedItem(clip.withComputedHash(), now);
    }

    const Date start = Date::now();
};

TEST_F(ModelCapture, KeepsTheListNewestFirstWithEachContentOnce) {
    const ClipRef first = captureAt(start + 1, "repeated");
    captureAt(start + 2, "tie, earlier");
    captureAt(start + 2, "tie, later");
    const ClipRef again = captureAt(start + 3, "repeated");
    // A clip older than the rest goes to its place by date, not to the front because it arrived
    // last.
    capture(ClipItem{.plainText = "oldest", .createdAt = start - 5});

    EXPECT_THAT(visibleTexts(), ElementsAre("repeated", "tie, later", "tie, earlier", "oldest"));
    // Copying the same content again moves the existing clip and keeps its id, so references to it
    // by id stay valid.
    EXPECT_EQ(again->id, first->id);
    EXPECT_EQ(model().itemByID(first->id), again);
    EXPECT_GE(model().stavelReferenceDate(), start + 3);

    // Each of the four texts contains an "e", so the search result must equal the whole list,
    // order included.
    model().setSearchText("e");
    EXPECT_EQ(*model().visibleItems(), *model().items());
}

TEST_F(ModelCapture, TellsOfEachKeptClipOnceTheLoadedClipsHoldIt) {
    std::vector<std::string> shownFirst;
    const Subscription captures =
        model().observeCaptures([&] { shownFirst.push_back(model().items()->front()->plainText); });
    captureAt(start + 1, "first");
    captureAt(start + 2, "second");
    captureAt(start + 3, "first");  // the same content, moved to the front
    // SQLite now refuses writes, so the next capture returns null and must not reach the observer:
    // four captures, three calls.
    store.execute("PRAGMA query_only = ON;");
    EXPECT_EQ(captureAt(start + 4, "not kept"), nullptr);
    EXPECT_THAT(shownFirst, ElementsAre("first", "second", "first"));
}

TEST_F(ModelCapture, LeavesRichPayloadsInTheStore) {
    const ClipRef clip =
        capture(ClipItem{.kind = ClipKind::richText, .plainText = "bold", .htmlString = "<b>bold</b>"});
    EXPECT_EQ(model().items()->front()->htmlString, std::nullopt);
    EXPECT_EQ(store.fetchRichPayload(clip->id)->htmlString, "<b>bold</b>");
}

TEST_F(ModelCapture, RunsRetentionOnceAMinuteAndWhenTheClockWentBack) {
    // Seconds since the last pass, and whether a capture then runs another: 59 is too soon, 60 is
    // enough, and a clock that went back counts as due.
    const std::pair<double, bool> cases[] = {{59, false}, {60, true}, {-1, true}};
    // Three months old, yet it survives each pass because it is pinned.
    addPinboard("Kept", {capture(ClipItem{.plainText = "pinned", .createdAt = start - 3 * kMonth})});
    for (const auto& [elapsed, expectsPass] : cases) {
        SCOPED_TRACE(elapsed);
        // Starts the interval again at the start date and clears the expired clip that a round
        // without a pass leaves behind.
        model().applyRetentionNow(start);
        // Written straight to the store, so that no capture runs a pass too early; the model sees
        // it only after the reload.
        store.createManualTextItem("expired", std::nullopt, std::nullopt, start - 2 * kMonth);
        model().reload();
        const auto exported = exporter.exportData("expired", "clip.txt");

        captureAt(start + elapsed, "new");
        const std::vector<std::string> afterPass = {"new", "pinned"};
        const std::vector<std::string> withoutPass = {"new", "expired", "pinned"};
        EXPECT_EQ(visibleTexts(), expectsPass ? afterPass : withoutPass);
        // The exported file shares the fate of its clip: gone after a pass, kept without one.
        EXPECT_EQ(exists(exported), !expectsPass);
    }
}

TEST_F(ModelCapture, NeitherACaptureNorItsRetentionPassReadsTheHistoryAgain) {
    // At the start this clip is 100 seconds short of a month; at the capture 200 seconds later it
    // is 100 seconds past it and is removed.
    capture(ClipItem{.plainText = "expiring", .createdAt = start - kMonth + 100});
    capture("loaded");
    // The model is not told of this change, so "read again" would show up if anything loaded the
    // rows anew.
    store.execute("UPDATE clip_items SET plain_text = 'read again' WHERE plain_text = 'loaded';");
    captureAt(start + 200, "new");
    EXPECT_THAT(visibleTexts(), ElementsAre("new", "loaded"));
}

TEST_F(ModelCapture, AFailedRetentionPassDoesNotCostTheClip) {
    capture(ClipItem{.plainText = "expiring", .createdAt = start - kMonth + 100});
    // Makes the pass fail at its first deletion, while the insertion of the new clip still
    // succeeds.
    store.execute("CREATE TRIGGER refuse BEFORE DELETE ON clip_items BEGIN SELECT RAISE(FAIL, 'no room'); END;");

    const ClipRef clip = captureAt(start + 200, "new");
    ASSERT_NE(clip, nullptr);
    EXPECT_THAT(visibleTexts(), ElementsAre("new", "expiring"));
    EXPECT_EQ(toast(), "Retention update failed: something unexpected went wrong.");
}

TEST_F(ModelCapture, RecognisedTextAnswersASearchThatIsWaitingForIt) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const Uuid id = captureImage(picture)->id;
    model().setSearchText("invoice");
    EXPECT_THAT(visibleTexts(), IsEmpty());

    // The search for "invoice" is still set and matches regardless of case, so the picture appears
    // and is selected without a new search.
    model().updateItemOCR(id, "Invoice 42");
    EXPECT_EQ(model().primarySelectedID(), id);
    EXPECT_EQ(store.fetchItem(id)->ocrText, "Invoice 42");
}

TEST_F(ModelCapture, PicturesLostWithTheDataFolderAreToldAndComeBackWhenCopiedAgain) {
    captureImage(filledImage({2, 2}));
    captureImage(filledImage({3, 3}));
    capture("words");
    std::filesystem::remove_all(store.baseDirectory());
    capture("after the removal");
    EXPECT_EQ(toast(),
              "The data folder was removed. Quellio made it again with your history, but 2 pictures could not be "
              "kept.");
    // The two pictures stay as clips without a file, beside "words" and the clip captured after
    // the removal.
    ASSERT_EQ(model().items()->size(), 4U);
    for (const ClipRef& clip : *model().items()) EXPECT_FALSE(clip->imageFilename) << clip->plainText;

    // The same picture gives its old clip a file again instead of adding a fifth clip.
    EXPECT_TRUE(captureImage(filledImage({2, 2}))->imageFilename);
    EXPECT_EQ(model().items()->size(), 4U);
}

TEST_F(ModelCapture, PausesAndResumes) {
    struct Step {
        std::optional<double> duration;
        bool isPaused;
        const char* toast;
    };
    // Without a duration the call switches between paused and active; with one it sets a timed
    // pause even when already paused. 90 seconds are announced as 1 min, rounded down.
    const Step steps[] = {
        {std::nullopt, true, "Clipboard capture paused"},
        {90, true, "Paused for 1 min"},
        {std::nullopt, false, "Clipboard capture resumed"},
        {900, true, "Paused for 15 min"},
    };
    for (const Step& step : steps) {
        model().togglePause(step.duration);
        EXPECT_EQ(model().isPaused(), step.isPaused) << step.toast;
        EXPECT_EQ(toast(), step.toast);
    }
    const Date end = model().pauseState().until().value();
    // The pause lasts until its end but not through it: one second before, it holds; at the very
    // moment, it is over.
    model().syncPauseStateOnWake(end - 1);
    EXPECT_TRUE(model().isPaused());
    model().syncPauseStateOnWake(end);
    EXPECT_EQ(model().pauseState(), PauseState::active());
}

TEST_F(ModelCapture, TheEndOfATimedPauseIsAnnounced) {
    model().togglePause(0.05);
    bool wasAnnounced = false;
    model().onSettingsChanged = [&] { wasAnnounced = true; };
    ASSERT_TRUE(waitUntil([&] { return wasAnnounced; }));
    EXPECT_EQ(model().pauseState(), PauseState::active());
}

}  // namespace
}  // namespace quellio
