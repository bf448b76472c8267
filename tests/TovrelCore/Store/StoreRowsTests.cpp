/*
 * Writes clips and pinboards through the store, reads them back, and checks that values survive
 * exactly or that the read is refused as a whole. Where the store itself could not produce a
 * state, runSQL changes the database file behind the open store, and the next fetch has to cope
 * with the result. The remaining tests fix the order of clips within a pinboard and what happens
 * to them when the pinboard is rewritten or deleted.
 */
#include <gmock/gmock.h>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/StoreTestSupport.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;
using testing::ElementsAre;

// A fresh id per call keeps boards apart, while the fixed date lets a board that was read back
// compare equal to the one written.
Pinboard pinboard(std::string name, std::int64_t sortOrder = 0) {
    return {.id = Uuid::random(),
            .name = std::move(name),
            .color = PinboardColor::sky,
            .sortOrder = sortOrder,
            .createdAt = kNow};
}

TEST(StoreRows, KeepEveryFieldAsItWasGiven) {
    const TemporaryFolder folder;
    TovrelStore store(folder.path());
    const Pinboard board = pinboard("Work");
    store.upsertPinboard(board);
    // The values sit on edges: a NUL inside the text, empty bytes and strings that must not turn
    // into missing ones, and the largest and smallest 32 bit integers as image width and pinboard
    // order. The quarter second is exact in binary, so the date can be compared for equality.
    ClipItem full{.id = Uuid::random(),
                  .kind = ClipKind::richText,
                  .plainText = std::string("nul\0inside", 10),
                  .rtfData = Bytes(),
                  .htmlString = "",
                  .urlString = "https://example.org/ä",
                  .filePaths = {"/home/me/a b.txt", "/home/me/ünï.txt"},
                  .imageFilename = "shot.PNG",
                  .imageSize = PixelSize{.width = 2147483647, .height = 1},
                  .ocrText = "words",
                  .hexColor = "#A1B2C3",
                  .customTitle = "Title",
                  .sourceAppName = "Editor",
                  .sourceAppBundleID = "org.example.Editor",
                  .deviceName = "desk",
                  .createdAt = Date{1'800'000'000.25},
                  .pinboardID = board.id,
                  .pinboardOrder = -2147483648,
                  .contentHash = ""};
    const ClipItem empty = ClipItem{.id = Uuid::random(), .createdAt = kNow}.withComputedHash();
    store.upsertItem(full);
    store.upsertItem(empty);

    EXPECT_THAT(store.fetchAllItems(), ElementsAre(full, empty));
    // Without rich payloads both fields come back unset, even where an empty value is stored, so
    // the expected clip has to drop them as well.
    ClipItem listed = full;
    listed.rtfData.reset();
    listed.htmlString.reset();
    EXPECT_THAT(store.fetchAllItems(/*includeRichPayloads=*/false), ElementsAre(listed, empty));
    // Three answers are kept apart: a stored but empty payload, a known clip without one, and
    // nullopt for an id that is not there.
    EXPECT_EQ(store.fetchRichPayload(full.id), (ClipRichPayload{.rtfData = Bytes(), .htmlString = ""}));
    EXPECT_EQ(store.fetchRichPayload(empty.id), ClipRichPayload{});
    EXPECT_EQ(store.fetchRichPayload(Uuid::random()), std::nullopt);

    Database raw(store.databaseURL(), Database::Access::readOnly);
    // The cast matters: SQLite's length() of a TEXT value stops at the first NUL and would give 3
    // here, while the length of the BLOB counts all 10 bytes.
    const std::string sql =
        "SELECT id, typeof(plain_text), length(CAST(plain_text AS BLOB)), typeof(rtf_data), "
        "typeof(html_string) FROM clip_items WHERE id = ?;";
    Statement row = raw.prepare(sql, full.id);
    ASSERT_TRUE(row.step());
    // Ids are stored in upper case, so SQL that compares them as text has to use the same form.
    EXPECT_EQ(row.text(0), text::uppercased(full.id.string()));
    EXPECT_EQ(row.text(1), "text");
    EXPECT_EQ(row.integer(2), 10) << "the NUL and what follows it are kept";
    EXPECT_EQ(row.text(3), "blob") << "empty bytes are not NULL";
    EXPECT_EQ(row.text(4), "text");

    EXPECT_TRUE(store.hasItem(empty.contentHash));
    // Image names match without regard to case, but a name with a folder in front does not match
    // at all.
    EXPECT_TRUE(store.hasLiveImageReference("SHOT.png"));
    EXPECT_FALSE(store.hasLiveImageReference("../shot.PNG"));
    EXPECT_TRUE(store.clipNamesImage(full.id, "SHOT.png"));
    EXPECT_FALSE(store.clipNamesImage(empty.id, "shot.PNG")) << "another clip names it";
    EXPECT_FALSE(store.clipNamesImage(Uuid::random(), "shot.PNG"));
    EXPECT_FALSE(store.clipNamesImage(full.id, "../shot.PNG"));
    // The bytes are a, FF and b. FF cannot occur in UTF-8, so reading gives one replacement
    // character between the two letters.
    runSQL(store.databaseURL(),
           "UPDATE clip_items SET plain_text = CAST(X'61FF62' AS TEXT) WHERE id = '" + empty.id.string() + "';");
    EXPECT_EQ(store.fetchItem(empty.id)->plainText, "a\uFFFDb") << "invalid UTF-8 is replaced, not refused";
}

TEST(StoreRows, OneBadRowFailsTheWholeRead) {
    // sql is the SET part of an UPDATE that spoils one row; text is the expected message after its
    // common prefix.
    struct Case {
        const char* sql;
        const char* text;
    };
    // Among the edges are a width without a height, a size of zero, and 3000000000, which fits
    // SQLite's 64 bit integer but is above the 32 bit limit of 2147483647. The three JSON cases
    // are an object, an array of numbers and an unclosed array.
    const Case cases[] = {
        {"image_width = 640", "Corrupted or unsupported row in clip_items"},
        {"image_width = 0, image_height = 0", "Corrupted or unsupported row in clip_items"},
        {"image_width = 3000000000, image_height = 1", "Corrupted or unsupported row in clip_items"},
        {"kind = 'Text'", "Corrupted or unsupported row in clip_items"},
        {"id = 'not an id'", "Corrupted or unsupported row in clip_items"},
        {"pinboard_id = 'nope'", "Corrupted or unsupported row in clip_items"},
        {"file_paths_json = '{\"a\": 1}'", "Corrupted or unsupported row in clip_items"},
        {"file_paths_json = '[1]'", "Corrupted or unsupported row in clip_items"},
        {"file_paths_json = '[\"a\"'", "Corrupted or unsupported row in clip_items"},
        {"pinboard_order = 3000000000", "Corrupted or unsupported row in clip_items"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sql);
        const TemporaryFolder folder;
        TovrelStore store(folder.path());
        // The intact row is there to show that the read does not return a partial list and
        // silently drop the bad one.
        store.upsertItem(textClip("good"));
        store.upsertItem(textClip("bad"));
        runSQL(store.databaseURL(), std::string("UPDATE clip_items SET ") + test.sql + " WHERE plain_text = 'bad';");
        EXPECT_EQ(failureOf([&] { store.fetchAllItems(); }), std::string("SQLite statement failed: ") + test.text);
        EXPECT_EQ(failureOf([&] { store.fetchClipList(); }), std::string("SQLite statement failed: ") + test.text);
    }

    const TemporaryFolder folder;
    TovrelStore store(folder.path());
    store.upsertPinboard(pinboard("Work"));
    runSQL(store.databaseURL(), "UPDATE pinboards SET sort_order = 3000000000;");
    EXPECT_EQ(failureOf([&] { store.fetchAllPinboards(); }),
              "SQLite statement failed: Corrupted sort_order in pinboards");
    // sort_order goes back to a valid value, so the color is the one thing left to refuse and the
    // more general message appears.
    runSQL(store.databaseURL(), "UPDATE pinboards SET sort_order = 1, color = 'Indigo';");
    EXPECT_EQ(failureOf([&] { store.fetchAllPinboards(); }),
              "SQLite statement failed: Corrupted or unsupported row in pinboards");
}

TEST(StoreRows, ListAPinboardInItsOrderWithTheNewerOfEqualOrdersFirst) {
    const TemporaryFolder folder;
    TovrelStore store(folder.path());
    const Pinboard board = pinboard("Work");
    store.upsertPinboard(board);
    const std::pair<const char*, std::optional<std::int64_t>> clips[] = {
        {"one", 1}, {"older zero", 0}, {"none", std::nullopt}, {"newer zero", 0}};
    // The clips are dated 10, 9, 8 and 7 seconds before kNow. "newer zero" therefore precedes
    // "older zero", while "none" comes last although it is newer than "one". SQLite sorts NULL
    // first by default, so the query has to place clips without an order at the end on purpose.
    double age = 10;
    for (const auto& [text, order] : clips) {
        ClipItem clip = textClip(text, kNow - age--);
        clip.pinboardID = board.id;
        clip.pinboardOrder = order;
        store.upsertItem(clip);
    }
    store.upsertItem(textClip("unpinned"));

    EXPECT_THAT(textsOf(store.fetchItems(board.id)), ElementsAre("newer zero", "older zero", "one", "none"));
}

TEST(StoreRows, RewritingAPinboardKeepsItsClipsAndDeletingItTakesThem) {
    const TemporaryFolder folder;
    TovrelStore store(folder.path());
    Pinboard board = pinboard("Work");
    store.upsertPinboard(board);
    ClipItem clip = textClip("pinned");
    clip.pinboardID = board.id;
    store.upsertItem(clip);

    // The id stays the same, so this has to update the row in place. Deleting and inserting it
    // again would take the pinned clip along, as the DELETE below does.
    board.name = "Renamed";
    store.upsertPinboard(board);
    EXPECT_THAT(store.fetchAllPinboards(), ElementsAre(board));
    EXPECT_THAT(textsOf(store.fetchItems(board.id)), ElementsAre("pinned"));

    store.execute("DELETE FROM pinboards;");
    EXPECT_THAT(store.fetchAllItems(), ElementsAre());
}

}  // namespace
}  // namespace quellio
