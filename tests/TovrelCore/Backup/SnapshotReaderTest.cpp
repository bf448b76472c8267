/*
 * Compares readSnapshot, which takes a document in pieces and hands over its elements through
 * callbacks, with TovrelSnapshot::fromJson, which reads it whole. TricklingSource feeds the reader
 * in tiny portions and counts them, and readTrickling gathers the callbacks into a snapshot. The
 * tests then demand equal results for good documents, equal messages for bad ones, and clips that
 * arrive while the document is still being read.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "HistoryFixture.h"
#include "Support/Core/Printers.h"
#include "TovrelCore/Backup/SnapshotReader.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/Json.h"

namespace quellio {
namespace {

/// Serves a document a few bytes at a time, and remembers how much the reader had taken when each element came.
class TricklingSource : public ByteSource {
public:
    explicit TricklingSource(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t read(char* buffer, std::size_t capacity) override {
        largestRequest = std::max(largestRequest, capacity);
        // At most 7 bytes go out per call, so names, numbers and escapes are split across reads.
        // Once everything has been served, copy returns 0, which is the sign for the end.
        const std::size_t count = bytes_.copy(buffer, std::min<std::size_t>(capacity, 7), served);
        served += count;
        return count;
    }

    // Counts the bytes handed out so far; a callback can read it to see how far into the document
    // its element came.
    std::size_t served = 0;
    // The largest capacity asked for, which shows whether the reader keeps to its buffer size.
    std::size_t largestRequest = 0;

private:
    std::string bytes_;
};

/// What the streaming reader hands over, gathered into the snapshot that a whole read gives.
TovrelSnapshot readTrickling(TricklingSource& source, std::vector<std::size_t>* servedAtItems = nullptr) {
    TovrelSnapshot snapshot;
    readSnapshot(
        source,
        {.exportedAt = [&](Date date) { snapshot.exportedAt = date; },
         .pinboard = [&](Pinboard pinboard) { snapshot.pinboards.push_back(std::move(pinboard)); },
         .item =
             [&](ClipItem item) {
                 // Noted inside the callback, while the reader is still at work; after
                 // readSnapshot returns, the count would be the same for each clip.
                 if (servedAtItems) servedAtItems->push_back(source.served);
                 snapshot.items.push_back(std::move(item));
             },
         .image = [&](std::string name, Bytes bytes) { snapshot.imageAssets[std::move(name)] = std::move(bytes); }},
        /*bufferSize=*/64);
    return snapshot;
}

TEST(SnapshotReader, ReadsADocumentLargerThanItsBufferAsItArrivesAndAgreesWithAWholeRead) {
    HistoryFixture history;
    history.fill();
    const std::string document = history.store.exportBackupData();
    // At least twenty buffers long, so the reader cannot have held the document in its 64 bytes at
    // once.
    ASSERT_GT(document.size(), 64u * 20);

    TricklingSource source(document);
    std::vector<std::size_t> servedAtItems;
    const TovrelSnapshot streamed = readTrickling(source, &servedAtItems);
    EXPECT_EQ(streamed, TovrelSnapshot::fromJson(document));
    EXPECT_LE(source.largestRequest, 64u);
    ASSERT_GE(servedAtItems.size(), 2u);
    // Each clip is handed over once it is complete, long before the end of the document.
    EXPECT_LT(servedAtItems.front(), document.size() / 2);
    // Equal neighbours are allowed here, since one portion may complete a clip that the reader had
    // already taken; the next line then asks for real progress between the first and the last.
    EXPECT_TRUE(std::ranges::is_sorted(servedAtItems));
    EXPECT_LT(servedAtItems.front(), servedAtItems.back());
}

TEST(SnapshotReader, TakesAnyOrderOfMembersAndPassesOverTheOnesItDoesNotKnow) {
    HistoryFixture history;
    history.fill();
    const Json exported = parseJson(history.store.exportBackupData());
    Json reordered = Json::object();
    reordered["pinboards"] = exported["pinboards"];
    // The unknown member mixes a number, a string, an object and an empty array, so skipping it
    // means following the nesting and not just passing over one value.
    reordered["extra"] = {{"nested", {1, {{"deep", Json::array()}}, "x"}}};
    reordered["items"] = exported["items"];
    reordered["imageAssets"] = exported["imageAssets"];
    reordered["exportedAt"] = exported["exportedAt"];
    // The library's own writer keeps the order given: pinboards first, images last.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(writeJson(reordered));
    // An ordered document appends a new key, so erasing the images and setting them again moves
    // them to the end. The clips then arrive before the pictures they name.
    ordered.erase("imageAssets");
    ordered["imageAssets"] = exported["imageAssets"];
    const std::string document = ordered.dump();

    TricklingSource source(document);
    EXPECT_EQ(readTrickling(source), TovrelSnapshot::fromJson(document));

    Json withoutImages = exported;
    // Null images count as no images, whereas null items are refused as missing in the test below.
    withoutImages["imageAssets"] = nullptr;
    TricklingSource nullImages(writeJson(withoutImages));
    EXPECT_TRUE(readTrickling(nullImages).imageAssets.empty());
}

TEST(SnapshotReader, RefusesWhatAWholeReadRefusesWithTheSameWords) {
    const std::string valid = R"({"exportedAt": "2025-01-01T00:00:00Z", "items": [], "pinboards": []})";
    // Each message names the place of the fault: items[0] gives the index, while imageAssets.*
    // stands for an entry under whatever name. The deep nesting sits in an unknown member, so the
    // depth limit holds for skipped values too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "The data is not valid JSON."},
        {valid + " trailing", "The data is not valid JSON."},
        {"[]", "The data is not an object."},
        {R"({"items": [], "pinboards": []})", "The value \"exportedAt\" is missing."},
        {R"({"exportedAt": "2025-01-01T00:00:00Z", "items": null, "pinboards": []})",
         "The value \"items\" is missing."},
        {R"({"exportedAt": "2025-01-01T00:00:00Z", "items": {}, "pinboards": []})",
         "The value \"items\" is not an array."},
        {R"({"exportedAt": "2025-01-01T00:00:00.5Z", "items": [], "pinboards": []})",
         "The value \"exportedAt\" is not a date in whole seconds."},
        {R"({"exportedAt": "2025-01-01T00:00:00Z", "items": [7], "pinboards": []})",
         "The value \"items[0]\" is not an object."},
        {R"({"exportedAt": "2025-01-01T00:00:00Z", "items": [], "pinboards": [], "imageAssets": {"a.png": {}}})",
         "The value \"imageAssets.*\" is not a string."},
        {"{\"x\": " + std::string(600, '[') + std::string(600, ']') + "}", "The data is nested too deeply."},
    };
    for (const auto& [document, error] : cases) {
        TricklingSource source(document);
        try {
            readTrickling(source);
            ADD_FAILURE() << document << " was read";
        } catch (const JsonError& thrown) {
            EXPECT_EQ(thrown.what(), error) << document;
        }
        // The nested document has 1207 characters and is the only case that goes through the
        // streaming reader alone.
        if (document.size() < 200) {
            try {
                TovrelSnapshot::fromJson(document);
                ADD_FAILURE() << document << " was read whole";
            } catch (const JsonError& thrown) {
                EXPECT_EQ(thrown.what(), error) << document << " read whole";
            }
        }
    }
}

}  // namespace
}  // namespace quellio
