/*
 * Drives the thumbnail service against the fixture's store and watches it from two sides: the
 * origin that it reports for a load, and the images handed to the callbacks. Requests answer
 * later, so a test asks, waits with waitUntil and only then looks at the answers. Files on disk
 * are checked as well, since writing them is separate from answering. The last test puts the
 * memory cache through its limits without a service.
 */
#include <gmock/gmock.h>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelCore/Store/StoreTestSupport.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelServices/Thumbnails/ThumbnailCache.h"

namespace quellio {
namespace {

using enum ThumbnailDecodeOrigin;
using testing::ElementsAre;

constexpr int kCard = ClipThumbnailService::kCardMaxPixel;

// The origins pile up over a whole test, so an expected list covers its loads in order; the
// answers are emptied by load and, where needed, by the tests.
class ClipThumbnailServiceTest : public testing::Test, public ModelFixture {
protected:
    ClipThumbnailServiceTest() {
        service.onLoadOriginForTesting = [this](auto&, ThumbnailDecodeOrigin origin) { origins.push_back(origin); };
    }

    // Reads the name through an optional, so the capture must have stored an image.
    std::string add(const QImage& image) { return *captureImage(image)->imageFilename; }
    bool hasThumbnailFile(const std::string& filename) { return exists(store.thumbnailURL(filename).value()); }

    // Returns without waiting, which lets a test have several requests under way or change the
    // store before the answer.
    void request(const std::string& filename, int maxPixel = kCard) {
        service.loadStoredImage(filename, store, maxPixel, scope,
                                [this](const QImage& image) { answers.push_back(image); });
    }

    QImage load(const std::string& filename, int maxPixel = kCard) {
        // An answer left from an earlier load would end the wait at once. If none comes, the null
        // image returned has width 0 and fails the size checks.
        answers.clear();
        request(filename, maxPixel);
        return waitUntil([&] { return !answers.empty(); }) ? answers.front() : QImage();
    }

    ClipThumbnailService service{400, 64 << 20};
    TaskScope scope;
    std::vector<ThumbnailDecodeOrigin> origins;
    std::vector<QImage> answers;
};

TEST_F(ClipThumbnailServiceTest, OnlyTheCardSizeIsKeptOnDiskAndADamagedFileIsReplaced) {
    const std::string name = add(filledImage({1282, 642}));
    EXPECT_EQ(load(name, 1200).width(), 1200);
    EXPECT_FALSE(hasThumbnailFile(name));

    EXPECT_EQ(ClipThumbnailService::sizeInPoints(load(name)), QSize(320, 160));
    // Answered from memory, the third origin in the list below.
    load(name);
    ASSERT_TRUE(waitUntil([&] { return hasThumbnailFile(name); }));  // written on a worker
    // Without this the next load would be another ramCache and would say nothing about the file.
    service.clearMemoryCache();
    load(name);
    writeFile(store.thumbnailURL(name).value(), "damaged");
    // The first round meets the damaged file and decodes the original again; the second finds the
    // file readable, which shows that it was replaced.
    for (int round = 0; round < 2; ++round) {
        service.clearMemoryCache();
        EXPECT_EQ(service.loadStoredImageNow(name, store, kCard).width(), kCard);
    }
    // The card load after the one at 1200 is cold too: a picture kept at one size does not answer
    // for another.
    EXPECT_THAT(origins, ElementsAre(coldDecode, coldDecode, ramCache, diskCache, coldDecode, diskCache));
}

TEST_F(ClipThumbnailServiceTest, EqualRequestsShareOneDecodeAndACancelledCallerIsNotAnswered) {
    const std::string name = add(filledImage({1, 1}));
    request(name);
    // Cancels only what was asked so far; the same scope serves the next two requests, hence two
    // answers from three requests and a single decode.
    scope.cancel();
    request(name);
    request(name);
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.size(), 2U);
    // The smallest picture keeps a size of one point instead of shrinking to nothing.
    EXPECT_EQ(ClipThumbnailService::sizeInPoints(answers.front()), QSize(1, 1));
    EXPECT_THAT(origins, ElementsAre(coldDecode));
}

TEST_F(ClipThumbnailServiceTest, AClipDeletedDuringTheDecodeLeavesNoThumbnail) {
    const ClipRef clip = captureImage(filledImage({9, 9}));
    request(*clip->imageFilename);
    // No events are handled between the request and this, so the answer is still to come when the
    // clip goes. The caller gets its picture all the same, but no file may stay behind.
    store.deleteItems({clip->id});
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers.front().isNull());
    EXPECT_FALSE(hasThumbnailFile(*clip->imageFilename));
}

TEST_F(ClipThumbnailServiceTest, ACardThumbnailIsKeptOnDiskOnlyWhileItsClipStillNamesThePicture) {
    const ClipRef deleted = captureImage(filledImage({5, 5}));
    const ClipRef kept = captureImage(filledImage({6, 6}));
    const ClipRef renamed = captureImage(filledImage({7, 7}));
    for (const ClipRef& clip : {deleted, kept, renamed}) {
        service.loadStoredImage(
            *clip->imageFilename, store, kCard, scope, [this](const QImage& image) { answers.push_back(image); },
            clip->id);
    }
    store.deleteItems({deleted->id});
    // The row keeps its id and only names another picture, so finding the clip by id is not enough
    // to justify the file.
    StoreTest::runSQL(store.databaseURL(),
                      "UPDATE clip_items SET image_filename = 'other.png' WHERE id = '" + renamed->id.string() + "';");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    for (const QImage& answer : answers) EXPECT_FALSE(answer.isNull());
    ASSERT_TRUE(waitUntil([&] { return hasThumbnailFile(*kept->imageFilename); }));
    // A missing file proves nothing while a worker could still write it, so all work must end
    // before the two checks below.
    waitForWorkers();
    drainEvents();
    EXPECT_FALSE(hasThumbnailFile(*deleted->imageFilename));
    EXPECT_FALSE(hasThumbnailFile(*renamed->imageFilename));
}

TEST_F(ClipThumbnailServiceTest, ADecodeMayOutliveItsStore) {
    auto other = std::make_unique<TovrelStore>(folder / "Other");
    const std::string name = other->saveImageData(encodedImage(filledImage({9, 9})));
    service.loadStoredImage(name, *other, kCard, scope, [this](const QImage& image) { answers.push_back(image); });
    // The request is still unanswered here, so the decode has to finish without the store object.
    other.reset();
    EXPECT_TRUE(waitUntil([&] { return !answers.empty(); }));
    // The same name asked of the fixture's store finds nothing: cached pictures belong to their
    // store.
    EXPECT_TRUE(service.cachedStoredImage(name, store, kCard).isNull());
}

TEST_F(ClipThumbnailServiceTest, WhatCannotBeLoadedGivesNoImage) {
    // A path out of the folder, a file that does not exist and bytes that are no picture: each
    // must still be answered, with a null image.
    for (const std::string& name :
         {std::string("../escape.png"), std::string("missing.png"), store.saveImageData("corrupt")}) {
        answers.clear();
        request(name);
        ASSERT_TRUE(waitUntil([&] { return !answers.empty(); })) << name;
        EXPECT_TRUE(answers.front().isNull()) << name;
    }
}

TEST_F(ClipThumbnailServiceTest, TransparencyIsJudgedByThePixels) {
    // The limit lies between 249 and 250, so a picture that is very nearly opaque counts as
    // opaque.
    for (const int alpha : {255, 250, 249}) {
        const std::string name = add(filledImage({32, 32}, QColor(0, 0, 0, alpha)));
        load(name);
        EXPECT_EQ(service.cachedStoredImageHasTransparency(name, store, kCard), alpha < 250) << alpha;
    }
}

TEST_F(ClipThumbnailServiceTest, PrewarmingFillsMemoryWithTheFirstAndTheDiskWithTheRest) {
    const std::string older = add(filledImage({2, 2}));
    const std::string newer = add(filledImage({3, 3}));
    capture("text");
    int passesDone = 0;
    const auto countPass = [&] { ++passesDone; };
    // Dropping the returned task at once ends the pass: no file and no call of countPass may
    // follow.
    service.prewarmStoredImages(model().items(), store, 1, kCard, true, countPass).reset();
    drainEvents();
    waitForWorkers();
    drainEvents();
    EXPECT_FALSE(hasThumbnailFile(newer));
    EXPECT_EQ(passesDone, 0);

    // The task is held to the end of the test, as letting go of it would stop the pass.
    const auto task = service.prewarmStoredImages(model().items(), store, 1, kCard, true, [&] {
        // Checked inside the callback, because the pass may report its end only after the file is
        // there.
        EXPECT_TRUE(hasThumbnailFile(older));
        countPass();
    });
    ASSERT_TRUE(waitUntil([&] { return passesDone == 1; }));
    // With room for 1 picture in memory the newer one takes it and the older goes to disk alone;
    // the text clip uses up no place.
    EXPECT_FALSE(service.cachedStoredImage(newer, store, kCard).isNull());
    EXPECT_TRUE(service.cachedStoredImage(older, store, kCard).isNull());
    drainEvents();
    EXPECT_EQ(passesDone, 1);
}

TEST_F(ClipThumbnailServiceTest, PrewarmingLeavesNoThumbnailOfAClipDeletedOrRenamedDuringItsDecode) {
    const ClipRef deleted = captureImage(filledImage({5, 5}));
    const ClipRef kept = captureImage(filledImage({6, 6}));
    const ClipRef renamed = captureImage(filledImage({7, 7}));
    // Taken before the deletion, so the pass still has the deleted clip in its list.
    const ClipList items = model().items();
    bool done = false;
    const auto task = service.prewarmStoredImages(items, store, 0, kCard, true, [&] { done = true; });
    store.deleteItems({deleted->id});
    StoreTest::runSQL(store.databaseURL(),
                      "UPDATE clip_items SET image_filename = 'other.png' WHERE id = '" + renamed->id.string() + "';");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(hasThumbnailFile(*deleted->imageFilename));
    EXPECT_FALSE(hasThumbnailFile(*renamed->imageFilename));
    EXPECT_TRUE(hasThumbnailFile(*kept->imageFilename));
}

TEST(ThumbnailCache, DropsTheLeastRecentlyUsedBeyondEitherLimit) {
    const Thumbnail small{filledImage({10, 10})};
    for (auto [countLimit, byteLimit] : {std::pair(2U, 99999U), std::pair(99U, 800U)}) {
        ThumbnailCache cache(countLimit, byteLimit);
        cache.insert("a", small);
        cache.insert("b", small);
        // Finding counts as use, so b is now the oldest and c pushes it out.
        cache.find("a");
        cache.insert("c", small);
        // At four bytes a pixel this is 160000 bytes, above both byte limits, while a small one is
        // 400 and two fill 800. It must be turned away without pushing out a and c.
        cache.insert("too large to keep", {filledImage({200, 200})});
        EXPECT_TRUE(cache.find("a") && cache.find("c"));
        EXPECT_FALSE(cache.find("b"));
    }
}

}  // namespace
}  // namespace quellio
