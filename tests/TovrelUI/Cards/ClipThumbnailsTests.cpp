/*
 * Checks how thumbnails are loaded, shared and delivered. Loads finish through callbacks, so the
 * tests wait for an arrival before they look at the cache or at a slot. A load is tied to a scope,
 * and ending the scope silences its callback; a slot replaces its source and must ignore what
 * arrives for the former one.
 */
#include <gtest/gtest.h>

#include "Support/Core/Wait.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelUI/Cards/ClipThumbnails.h"
#include "TovrelUI/Cards/ThumbnailSlot.h"

namespace quellio {
namespace {

class Thumbnails : public testing::Test, public ModelFixture {};

TEST_F(Thumbnails, AFileWithoutAPreviewGetsItsTypeIconOnceForEverySize) {
    const ThumbnailSource missing = ThumbnailSource::file((folder / "gone" / "Report.pdf").string());
    TaskScope scope;
    // Copies of a QImage share their data and their cache key, so equal keys mean the very same
    // image and not just equal pixels.
    std::vector<qint64> arrived;
    for (int request = 0; request < 3; ++request) {
        ClipThumbnails::load(missing, store, 640, scope,
                             [&](const QImage& image) { arrived.push_back(image.cacheKey()); });
    }
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 3; }));
    EXPECT_EQ(arrived[0], arrived[1]) << "one load for all three";
    EXPECT_EQ(arrived[1], arrived[2]);
    EXPECT_EQ(ClipThumbnails::cached(missing, store, 640).cacheKey(), arrived[0]) << "kept for the next card";
    EXPECT_EQ(ClipThumbnails::cached(missing, store, 640).cacheKey(), ClipThumbnails::fileTypeIcon("x.pdf").cacheKey());
    // The size is part of what identifies a cached image: 640 was loaded above, 320 never was.
    EXPECT_TRUE(ClipThumbnails::cached(missing, store, 320).isNull()) << "another size is another load";

    EXPECT_FALSE(ClipThumbnails::fileTypeIcon("/tmp/no-extension").isNull());
    EXPECT_NE(ClipThumbnails::fileTypeIcon("a.pdf").cacheKey(), ClipThumbnails::fileTypeIcon("a.zip").cacheKey());
}

TEST_F(Thumbnails, AnEndedScopeHearsNothing) {
    const ThumbnailSource missing = ThumbnailSource::file((folder / "gone" / "Notes.txt").string());
    bool heard = false;
    {
        // The scope ends before anything waits for the result, so the load is still under way or
        // undelivered at that point.
        TaskScope scope;
        ClipThumbnails::load(missing, store, 640, scope, [&](const QImage&) { heard = true; });
    }
    TaskScope waiting;
    bool done = false;
    // A second load of the same source serves as the signal that the work is done; without it, a
    // false flag could just mean that nothing had arrived yet.
    ClipThumbnails::load(missing, store, 640, waiting, [&](const QImage&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(heard);
}

TEST_F(Thumbnails, ASlotShowsOnlyItsLatestSource) {
    const ClipRef red = captureImage(filledImage({64, 64}, Qt::red));
    const ClipRef blue = captureImage(filledImage({64, 64}, Qt::blue));
    int changes = 0;
    ThumbnailSlot slot([&] { ++changes; });
    slot.show(ThumbnailSource::of(*red), store, 640);
    // Replaces the red source before any wait, so both loads may be in flight together.
    slot.show(ThumbnailSource::of(*blue), store, 640);
    ASSERT_TRUE(waitUntil([&] { return !slot.image().isNull(); }));
    // Lets the red load finish too, so a late result would have its chance to overwrite the blue
    // one before the pixel is read.
    waitForWorkers();
    EXPECT_TRUE(waitUntil([&] { return changes >= 1; }));
    EXPECT_EQ(slot.image().pixelColor(32, 32), QColor(Qt::blue));
    // Showing no source empties the slot at once, with no wait.
    slot.show(std::nullopt, store, 640);
    EXPECT_TRUE(slot.image().isNull());
}

}  // namespace
}  // namespace quellio
