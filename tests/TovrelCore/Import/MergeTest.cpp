/*
 * Exercises TovrelStore::mergeImportedPinboards, which adds pinboards, clips and image files to a
 * store that may already have content. The tests compare snapshots from contentsOf around a merge:
 * repeated input, refused input and a failed image write must all leave the store as it was. They
 * also fix how added entries are numbered, what one undo takes back and which permissions image
 * files get.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "../Backup/HistoryFixture.h"
#include "Support/Core/ErrorText.h"
#include "Support/Core/FileSizeLimit.h"
#include "Support/Core/Printers.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using Counts = TovrelStore::PinboardMergeCounts;

// The default order of 99 has to be replaced by the merge, so a value copied straight from the
// input would show up in the expected orders.
Pinboard pinboard(std::string name, std::int64_t sortOrder = 99) {
    return {
        .id = Uuid::random(), .name = std::move(name), .sortOrder = sortOrder, .createdAt = at("2025-01-01T00:00:00Z")};
}

// An image name makes the clip an image of one by one pixel; without one it is text. The order 77
// has to give way to the next free one on the pinboard, and the hash is computed last, from the
// finished content.
ClipItem clip(std::string text, std::optional<Uuid> pinboardID = std::nullopt,
              std::optional<std::string> image = std::nullopt) {
    return ClipItem{.id = Uuid::random(),
                    .kind = image ? ClipKind::image : ClipKind::text,
                    .plainText = std::move(text),
                    .imageFilename = image,
                    .imageSize = image ? std::optional(PixelSize{1, 1}) : std::nullopt,
                    .createdAt = at("2025-01-01T00:00:00Z"),
                    .pinboardID = pinboardID,
                    .pinboardOrder = 77}
        .withComputedHash();
}

class MergeTest : public testing::Test {
protected:
    TemporaryFolder folder;
    // Declared after folder, so the store is destroyed before the directory that holds it.
    TovrelStore store{folder / "Store"};

    std::vector<std::int64_t> ordersIn(Uuid pinboardID) {
        std::vector<std::int64_t> orders;
        // -1 marks a clip that has no order, which keeps it visible in the list.
        for (const ClipItem& item : store.fetchItems(pinboardID)) orders.push_back(item.pinboardOrder.value_or(-1));
        return orders;
    }
};

TEST_F(MergeTest, AddsOnlyWhatIsNewAfterWhatIsThereAndOneUndoTakesItAllAway) {
    Pinboard stored = pinboard("Stored", 0);
    store.upsertPinboard(stored);
    // Orders 0 and 4 leave a gap. New pinboards must follow the highest order and become 5 and 6;
    // numbering by count would give 2 and 3.
    store.upsertPinboard(pinboard("Fourth", 4));
    for (int order = 0; order < 5; ++order) {
        ClipItem item = clip("stored " + std::to_string(order), stored.id);
        item.pinboardOrder = order;
        store.upsertItem(item);
    }
    // A clip without an order must not upset the numbering: after 0 to 4 the merged clips get 5
    // and 6, and this one keeps its missing order.
    ClipItem unordered = clip("stored without order", stored.id);
    unordered.pinboardOrder = std::nullopt;
    store.upsertItem(unordered);
    const StoreContents before = contentsOf(store);

    // Shares its name with a stored pinboard but not its id. Pinboards are matched by id, so a
    // second "Stored" has to appear.
    const Pinboard sameName{.id = Uuid::random(), .name = "Stored", .sortOrder = 0};
    const Pinboard later = pinboard("Later");
    const ClipItem intoStored = clip("a", stored.id);
    const ClipItem early = clip("b", later.id);  // its pinboard comes later in the input
    const ClipItem image = clip("Image", later.id, "new.png");
    const std::vector<Pinboard> pinboards = {sameName, stored, later, sameName};
    const std::vector<ClipItem> items = {intoStored,           early,      image,
                                         clip("c", stored.id), intoStored, clip("stored 0 again")};

    const Counts counts = store.mergeImportedPinboards(pinboards, items, {{"new.png", "bytes"}, {"unused.png", "x"}});
    // Repeats within the input count once. The four pinboards hold three ids, two new and one
    // stored, and the six clips hold five different ones.
    EXPECT_EQ(counts,
              (Counts{.pinboardsAdded = 2, .pinboardsExisting = 1, .itemsImported = 5, .itemsAlreadyPresent = 0}));
    std::vector<std::string> names;
    std::vector<std::int64_t> sortOrders;
    for (const Pinboard& each : store.fetchAllPinboards()) {
        names.push_back(each.name);
        sortOrders.push_back(each.sortOrder);
    }
    EXPECT_THAT(names, ElementsAre("Stored", "Fourth", "Stored", "Later"));
    EXPECT_THAT(sortOrders, ElementsAre(0, 4, 5, 6));
    EXPECT_THAT(ordersIn(stored.id), ElementsAre(0, 1, 2, 3, 4, 5, 6, -1));
    EXPECT_THAT(ordersIn(later.id), ElementsAre(0, 1));
    EXPECT_EQ(imagesIn(store.imagesDirectory()), (std::map<std::string, Bytes>{{"new.png", "bytes"}}))
        << "an asset that no new clip names is not written";
    struct stat status {};
    ASSERT_EQ(::stat(store.imageURL("new.png")->c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    const StoreContents merged = contentsOf(store);
    // The same input now finds its three pinboards and five clips in place. As this adds no undo
    // step, the single undo below takes back the first merge.
    EXPECT_EQ(store.mergeImportedPinboards(pinboards, items, {{"new.png", "bytes"}}),
              (Counts{.pinboardsAdded = 0, .pinboardsExisting = 3, .itemsImported = 0, .itemsAlreadyPresent = 5}));
    EXPECT_EQ(contentsOf(store), merged);

    ASSERT_TRUE(store.undo());
    // Items and pinboards are compared on their own, so this says nothing about whether undo
    // removes the file new.png.
    EXPECT_EQ(contentsOf(store).items, before.items);
    EXPECT_EQ(contentsOf(store).pinboards, before.pinboards);
    EXPECT_FALSE(store.canUndo()) << "the second merge added nothing to undo";
}

TEST_F(MergeTest, AnEmptyMergeCountsNothingAndLeavesNoUndo) {
    EXPECT_EQ(store.mergeImportedPinboards({}, {}, {}), Counts{});
    EXPECT_FALSE(store.canUndo());
    const Pinboard first = pinboard("First", 12);
    // In an empty store the numbering starts at 0, whatever order the pinboard brings along, here
    // 12.
    store.mergeImportedPinboards({first}, {}, {});
    EXPECT_EQ(store.fetchAllPinboards().at(0).sortOrder, 0);
}

TEST_F(MergeTest, RefusesBadInputBeforeWritingAnything) {
    store.saveImageData("on disk", "shared.png");
    store.createManualTextItem("existing");
    const StoreContents before = contentsOf(store);
    const Pinboard board = pinboard("Board");
    struct Case {
        std::vector<Pinboard> pinboards;
        std::vector<ClipItem> items;
        ImageAssets assets;
        std::string error;
    };
    // Parsed from lower case, while the expected message below shows the id in upper case.
    const Uuid unknown = *Uuid::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // The last case pairs a good image with one whose bytes differ from those on disk, so
    // fresh.png must not be left behind when shared.png is refused. The missing asset fails
    // because absent.png is neither among the assets nor in the store.
    const Case cases[] = {
        {{}, {}, {{"../up.png", "x"}}, "Invalid image filename: ../up.png"},
        {{}, {}, {{"notes.txt", "x"}}, "Invalid image filename: notes.txt"},
        {{board},
         {clip("x", unknown)},
         {},
         "Invalid backup snapshot: Imported item references unknown pinboard 6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {{}, {clip("Image", std::nullopt, "a/b.png")}, {}, "Invalid image filename: a/b.png"},
        {{}, {clip("Image", std::nullopt, "absent.png")}, {}, "Referenced image asset could not be read: absent.png"},
        {{board},
         {clip("Image", board.id, "fresh.png"), clip("Image", std::nullopt, "shared.png")},
         {{"fresh.png", "new"}, {"shared.png", "different"}},
         "Invalid backup snapshot: Image filename collision with differing bytes: shared.png"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(errorOf([&] { store.mergeImportedPinboards(test.pinboards, test.items, test.assets); }), test.error);
        // One store serves all the cases, so whatever a refused merge left behind would show here
        // at once.
        EXPECT_EQ(contentsOf(store), before) << test.error;
    }
    EXPECT_EQ(store.mergeImportedPinboards({}, {clip("Image", std::nullopt, "shared.png")}, {{"shared.png", "on disk"}})
                  .itemsImported,
              1u)
        << "equal bytes share the file";
}

TEST_F(MergeTest, WritesImagesPrivatelyAndRemovesOneWhoseWriteFailed) {
    // With an empty umask, the mode 0600 checked below has to come from the store and not from the
    // mask of the process.
    const mode_t savedMask = ::umask(0);
    const StoreContents before = contentsOf(store);
    const std::vector<ClipItem> items = {clip("Image", std::nullopt, "a.png"), clip("Image", std::nullopt, "b.png")};
    {
        // The small a.png fits under the limit of 64 KiB, while b.png with its 1 MiB does not. The
        // limit ends with this block.
        const FileSizeLimit fullDisk(64 * 1024);
        EXPECT_THAT(errorOf([&] {
                        store.mergeImportedPinboards({}, items, {{"a.png", "small"}, {"b.png", Bytes(1 << 20, 'b')}});
                    }),
                    testing::HasSubstr("File too large"));
    }
    EXPECT_EQ(contentsOf(store), before) << "neither the finished nor the partial image stays";

    // The very same items must go in once the limit is gone, so a failed merge may leave nothing
    // that blocks a retry.
    store.mergeImportedPinboards({}, items, {{"a.png", "small"}, {"b.png", Bytes(1 << 20, 'b')}});
    ::umask(savedMask);
    for (const char* name : {"a.png", "b.png"}) {
        struct stat status {};
        ASSERT_EQ(::stat(store.imageURL(name)->c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(readFile(*store.imageURL("b.png")).size(), 1u << 20);
}

}  // namespace
}  // namespace quellio
