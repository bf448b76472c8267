/*
 * Tests export and import of a whole history on real stores: what a round trip keeps, how the
 * document is written, what is refused, and how much disk space an import and its undo leave
 * behind. validDocument supplies a small good document that tests change in one place, and
 * contentsOf shows whether a store was touched. The later tests split an import into its steps:
 * stageBackup prepares a database and an images folder beside the store, and importStagedBackup,
 * or beginImport, run and finish, then takes them over. They disturb the store between those
 * steps.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <thread>

#include "HistoryFixture.h"
#include "Support/Core/Printers.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Backup/StagedBackup.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/StorageGuards.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

/// The clip ids in the order the rows were written.
std::vector<std::string> idsByRowOrder(const TovrelStore& store) {
    sqlite3* connection = nullptr;
    // Goes round the store with a connection of its own, opened read-only so that the query cannot
    // change what the test examines.
    sqlite3_open_v2(store.databaseURL().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(connection, "SELECT id FROM clip_items ORDER BY rowid;", -1, &rows, nullptr);
    std::vector<std::string> ids;
    // SQLite keeps the column text only until the next step, so each id is copied into a string at
    // once.
    while (sqlite3_step(rows) == SQLITE_ROW)
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(rows);
    sqlite3_close(connection);
    return ids;
}

std::string exportWith(const Json& document) {
    return writeJson(document);
}

/// A small valid document to spoil in one place.
Json validDocument() {
    // The pinboard and the clip share this id, and the clip's image name matches the key in
    // imageAssets. Changing one side alone gives a document whose JSON is still valid but whose
    // references are broken.
    const std::string pinboardID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    Json pinboard = {
        {"id", pinboardID}, {"name", "P"}, {"color", "amber"}, {"sortOrder", 0}, {"createdAt", "2025-01-01T00:00:00Z"}};
    // The hash is 64 equal letters and not one computed from the clip; the import accepts it as it
    // stands.
    Json item = {{"id", "0E984725-C51C-4BF4-9960-E1C80E27ABA0"},
                 {"kind", "image"},
                 {"plainText", "Image"},
                 {"filePaths", Json::array()},
                 {"imageFilename", "x.png"},
                 {"imageSize", {{"width", 3}, {"height", 4}}},
                 {"sourceAppName", ""},
                 {"deviceName", ""},
                 {"createdAt", "2025-01-01T00:00:00Z"},
                 {"pinboardID", pinboardID},
                 {"pinboardOrder", 0},
                 {"contentHash", std::string(64, 'e')}};
    Json document = Json::object();
    document["exportedAt"] = "2025-01-01T00:00:00Z";
    document["pinboards"] = Json::array({pinboard});
    document["imageAssets"] = {{"x.png", base64Encoded("png bytes")}};
    document["items"] = Json::array({item});
    return document;
}

TEST(Snapshot, ARoundTripKeepsEveryKindOfClipAndOneUndoBringsTheOldHistoryBack) {
    HistoryFixture source;
    source.fill();
    const Bytes backup = source.store.exportBackupData();

    HistoryFixture target;
    // The target gets a history of its own, with an image file, so that the undo has something to
    // bring back.
    target.store.saveImageData("old bytes", "old.png");
    target.store.upsertItem(ClipItem{.id = Uuid::random(),
                                     .kind = ClipKind::image,
                                     .plainText = "Image",
                                     .imageFilename = "old.png",
                                     .imageSize = PixelSize{2, 2},
                                     .createdAt = at("2020-01-01T00:00:00Z")}
                                .withComputedHash());
    target.store.upsertPinboard(Pinboard{.id = Uuid::random(), .name = "Old", .createdAt = at("2020-01-01T00:00:00Z")});
    const StoreContents before = contentsOf(target.store);

    target.store.importBackupData(backup);

    const std::vector<ClipItem> original = source.store.fetchAllItems();
    std::vector<ClipItem> imported = target.store.fetchAllItems();
    ASSERT_EQ(imported.size(), original.size());
    // Imported images get new file names, so the name is checked by its pattern and the file by
    // its bytes. Every other field has to be equal.
    for (std::size_t i = 0; i < imported.size(); ++i) {
        if (original[i].imageFilename) {
            const std::string extension = lowercasedExtension(*original[i].imageFilename);
            EXPECT_THAT(imported[i].imageFilename.value_or(""),
                        MatchesRegex("imp-[0-9a-f]{20}-[0-9a-f]{8}\\." + extension));
            EXPECT_EQ(readFile(*target.store.imageURL(*imported[i].imageFilename)),
                      readFile(*source.store.imageURL(*original[i].imageFilename)));
            // Puts the old name back in the copy, as the names differ by design and would fail the
            // comparison of the whole clip below.
            imported[i].imageFilename = original[i].imageFilename;
        }
        EXPECT_EQ(imported[i], original[i]) << original[i].plainText;
    }
    EXPECT_EQ(target.store.fetchAllPinboards(), source.store.fetchAllPinboards());
    std::vector<std::string> documentOrder;
    const Json document = parseJson(backup);
    // The rows have to be written in the order of the document, which the comparison of fetched
    // clips above would not show by itself.
    for (const Json& item : document["items"]) documentOrder.push_back(item["id"]);
    EXPECT_EQ(idsByRowOrder(target.store), documentOrder);
    EXPECT_TRUE(imagesIn(target.store.imagesDirectory()).contains("old.png"));  // the undo still needs it

    ASSERT_TRUE(target.store.undo());
    EXPECT_EQ(contentsOf(target.store), before);
    // The import is a single undo step, and the direct changes made to the target before it left
    // none.
    EXPECT_FALSE(target.store.canUndo());
}

TEST(Snapshot, WritesTheDocumentByteForByteInItsOwnForm) {
    HistoryFixture history;
    // The id is given in lower case and must come out in upper case. The time has 0.75 of a
    // second, which is cut off and not rounded, so the document says 00:00:00.
    history.store.upsertItem(ClipItem{.id = *Uuid::parse("0e984725-c51c-4bf4-9960-e1c80e27aba0"),
                                      .plainText = "a/b",
                                      .sourceAppName = "Terminal",
                                      .deviceName = "desk",
                                      .createdAt = Date{1735689600.75},
                                      .contentHash = std::string(64, 'c')});
    const std::string json = history.store.exportBackupData();

    // The export time is the current one, so it can only be matched by its form.
    EXPECT_THAT(json, MatchesRegex("\\{\n  \"exportedAt\" : \"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z\",\n"
                                   "  \"imageAssets\" : \\{\\},\n  \"items\" : \\[.*"));
    // The members are sorted by name, a slash is escaped, and optional values that are not set are
    // left out instead of being written as null.
    EXPECT_THAT(
        json,
        HasSubstr("    {\n"
                  "      \"contentHash\" : \"cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc\",\n"
                  "      \"createdAt\" : \"2025-01-01T00:00:00Z\",\n"
                  "      \"deviceName\" : \"desk\",\n"
                  "      \"filePaths\" : [],\n"
                  "      \"id\" : \"0E984725-C51C-4BF4-9960-E1C80E27ABA0\",\n"
                  "      \"kind\" : \"text\",\n"
                  "      \"plainText\" : \"a\\/b\",\n"
                  "      \"sourceAppName\" : \"Terminal\"\n"
                  "    }\n"));
    EXPECT_THAT(json, HasSubstr("\"pinboards\" : []\n}"));
}

TEST(Snapshot, ExportsAnImageOnceUnderTheNewestNameWhenOnlyTheCaseDiffers) {
    HistoryFixture history;
    const auto imageClip = [](const char* name, const char* createdAt) {
        return ClipItem{.id = Uuid::random(),
                        .kind = ClipKind::image,
                        .plainText = "Image",
                        .imageFilename = name,
                        .imageSize = PixelSize{1, 1},
                        .createdAt = at(createdAt)}
            .withComputedHash();
    };
    // Two pairs of names differ only in case. The first pair has equal bytes and may be merged;
    // the second has different bytes and must stay two images.
    history.store.saveImageData("same", "A.png");
    history.store.saveImageData("same", "a.png");
    history.store.saveImageData("one", "B.png");
    history.store.saveImageData("two", "b.png");
    for (const ClipItem& clip : {imageClip("a.png", "2025-01-04T00:00:00Z"), imageClip("A.png", "2025-01-03T00:00:00Z"),
                                 imageClip("a.png", "2025-01-02T00:00:00Z"), imageClip("B.png", "2025-01-01T00:00:00Z"),
                                 imageClip("b.png", "2024-01-01T00:00:00Z")}) {
        history.store.upsertItem(clip);
    }

    const TovrelSnapshot snapshot = history.store.exportSnapshot();
    // The newest clip of the first pair names a.png, so that name wins over A.png. B.png and b.png
    // both stay, since merging them would lose a picture.
    EXPECT_EQ(snapshot.imageAssets,
              (std::map<std::string, Bytes>{{"B.png", "one"}, {"a.png", "same"}, {"b.png", "two"}}));

    history.store.importBackupData(snapshot.toJson());
    std::set<std::string> sameImage;
    for (const ClipItem& item : history.store.fetchAllItems()) {
        const Bytes bytes = readFile(*history.store.imageURL(*item.imageFilename));
        // Collects the names under which the shared bytes are found after the import. A set with
        // one entry means that the clips for a.png, A.png and a.png again point to the same file.
        if (bytes == "same") sameImage.insert(*item.imageFilename);
    }
    EXPECT_EQ(sameImage.size(), 1u) << "three clips share one staged file";
}

TEST(Snapshot, TakesAnImageMissingFromTheDocumentFromTheImagesFolderIgnoringCase) {
    HistoryFixture history;
    history.store.saveImageData("kept", "Shot.png");
    Json document = validDocument();
    document["imageAssets"] = nullptr;
    document["pinboards"] = Json::array();
    // The pinboards were just emptied, so a clip that still named one would be refused for that
    // before the image mattered.
    document["items"][0].erase("pinboardID");
    document["items"][0]["imageFilename"] = "shot.png";
    history.store.importBackupData(exportWith(document));
    // The clip takes the spelling found on disk, and the file count below shows that no copy was
    // made.
    EXPECT_EQ(history.store.fetchAllItems().at(0).imageFilename, "Shot.png");
    EXPECT_EQ(imagesIn(history.store.imagesDirectory()).size(), 1u);

    // Now Shot.png and SHOT.png both match shot.png without regard to case and neither matches it
    // exactly, so there is no ground for a choice.
    history.store.saveImageData("other", "SHOT.png");
    // The inner handler checks the message and throws the error on, so that the outer macro can
    // check its type.
    EXPECT_THROW(
        {
            try {
                history.store.importBackupData(exportWith(document));
            } catch (const TovrelStoreError& error) {
                EXPECT_STREQ(error.what(), "Invalid backup snapshot: Ambiguous on-disk image asset match for shot.png");
                throw;
            }
        },
        TovrelStoreError);
}

TEST(Snapshot, RefusesABadBackupAndLeavesStoreAndImagesAsTheyWere) {
    HistoryFixture history;
    history.fill();
    const StoreContents before = contentsOf(history.store);
    const std::string valid = exportWith(validDocument());
    const Bytes envelope = EncryptedBackupEnvelope::encrypt(valid, "right", EncryptedBackupEnvelope::kMinIterations);

    // Starts from a fresh valid document for each case, so one change never carries over into
    // another and the error can be put down to that change.
    const auto spoiled = [](auto change) {
        Json document = validDocument();
        change(document);
        return exportWith(document);
    };
    Bytes tampered = envelope;
    // The document is long enough for the middle to lie behind the 38 header bytes, in the
    // ciphertext.
    tampered[tampered.size() / 2] ^= 1;

    struct Case {
        const char* name;
        Bytes bytes;
        // Chooses the import: with a value the bytes go in as an encrypted backup, without one as
        // a plain backup.
        std::optional<std::string> passphrase;
        std::string error;
    };
    // The two cut envelopes differ in kind: 40 bytes are fewer than the 54 that header and tag
    // need, while one missing byte at the end leaves a plausible length and fails as tampering.
    // Numbers are set just past their limits, with 2147483648 one above the 32-bit maximum and 0
    // one below the smallest image width.
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2), std::nullopt, "The data is not valid JSON."},
        {"truncated envelope", envelope.substr(0, 40), "right", "Encrypted backup file is truncated or incomplete."},
        {"envelope cut after its header", envelope.substr(0, envelope.size() - 1), "right",
         "Incorrect passphrase or tampered encrypted backup file."},
        {"tampered", tampered, "right", "Incorrect passphrase or tampered encrypted backup file."},
        {"wrong passphrase", envelope, "wrong", "Incorrect passphrase or tampered encrypted backup file."},
        {"envelope without passphrase", envelope, std::nullopt,
         "This backup is encrypted and requires a passphrase to import."},
        {"deeply nested", "{\"items\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}", std::nullopt,
         "The data is nested too deeply."},
        {"path in an image name", spoiled([](Json& d) {
             // The clip's own x.png is missing now as well, but the name that leads out of the
             // folder is what gets reported, so names are checked before references.
             d["imageAssets"] = {{"../x.png", base64Encoded("b")}};
         }),
         std::nullopt, "Invalid image filename: ../x.png"},
        {"path in a clip's image", spoiled([](Json& d) { d["items"][0]["imageFilename"] = "sub/x.png"; }), std::nullopt,
         "Invalid image filename: sub/x.png"},
        {"duplicate item ids", spoiled([](Json& d) { d["items"].push_back(d["items"][0]); }), std::nullopt,
         "Invalid backup snapshot: Duplicate item ID 0E984725-C51C-4BF4-9960-E1C80E27ABA0"},
        {"duplicate pinboard ids", spoiled([](Json& d) { d["pinboards"].push_back(d["pinboards"][0]); }), std::nullopt,
         "Invalid backup snapshot: Duplicate pinboard ID 6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"unknown pinboard", spoiled([](Json& d) { d["pinboards"] = Json::array(); }), std::nullopt,
         "Invalid backup snapshot: Item references missing pinboard 6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"sort order past 32 bits", spoiled([](Json& d) { d["pinboards"][0]["sortOrder"] = 2147483648; }), std::nullopt,
         "Invalid backup snapshot: Pinboard sortOrder out of Int32 range"},
        {"empty image", spoiled([](Json& d) { d["items"][0]["imageSize"]["width"] = 0; }), std::nullopt,
         "Invalid backup snapshot: Item imageSize out of valid Int32 bounds"},
        {"missing image", spoiled([](Json& d) { d["imageAssets"] = Json::object(); }), std::nullopt,
         "Invalid backup snapshot: Missing image asset bytes for x.png"},
        {"ambiguous image", spoiled([](Json& d) {
             // Neither key equals x.png, and both do once case is ignored, so taking either would
             // be a guess.
             d["imageAssets"] = {{"X.png", base64Encoded("1")}, {"x.PNG", base64Encoded("2")}};
         }),
         std::nullopt, "Invalid backup snapshot: Ambiguous case-insensitive image asset match for x.png"},
        {"fractional seconds", spoiled([](Json& d) { d["exportedAt"] = "2025-01-01T00:00:00.5Z"; }), std::nullopt,
         "The value \"exportedAt\" is not a date in whole seconds."},
        {"lenient Base64", spoiled([](Json& d) { d["imageAssets"]["x.png"] = "cG5n\nIGJ5dGVz"; }), std::nullopt,
         "The value \"imageAssets.*\" is not Base64 text."},
        {"date without zone", spoiled([](Json& d) { d["items"][0]["createdAt"] = "2025-01-01 00:00:00"; }),
         std::nullopt, "The value \"items[0].createdAt\" is not an ISO 8601 date."},
        {"no items", spoiled([](Json& d) { d.erase("items"); }), std::nullopt, "The value \"items\" is missing."},
    };
    for (const Case& test : cases) {
        try {
            // The conditional is used as a statement, to run one of the two imports.
            test.passphrase ? history.store.importEncryptedBackupData(test.bytes, *test.passphrase)
                            : history.store.importBackupData(test.bytes);
            ADD_FAILURE() << test.name << " was imported";
        } catch (const std::exception& error) {
            // The errors come from the JSON reader, the envelope and the store, so the common base
            // class is caught and only the message compared.
            EXPECT_EQ(error.what(), test.error) << test.name;
        }
        // Compared after each case and not once at the end, so a leftover row or image file is
        // blamed on the backup that caused it.
        EXPECT_EQ(contentsOf(history.store), before) << test.name;
    }

    // The unspoiled envelope goes in, which shows that the cases above failed because of their
    // changes and not because the base document was bad.
    history.store.importEncryptedBackupData(envelope, "right");
    EXPECT_EQ(history.store.fetchAllItems().size(), 1u);
}

TEST(Snapshot, ANegativeExtremeAndAnEmptyDocumentAreAccepted) {
    HistoryFixture history;
    history.fill();
    Json document = validDocument();
    // The lowest 32-bit value, and below it the highest one for the width: the limits themselves
    // are allowed, and only values beyond them are refused.
    document["pinboards"][0]["sortOrder"] = -2147483648LL;
    document["items"][0]["imageSize"]["width"] = 2147483647;
    // An image that no clip names is no error. Its bytes are simply not there after the import.
    document["imageAssets"]["unused.png"] = base64Encoded("named by no clip");
    history.store.importBackupData(exportWith(document));
    EXPECT_EQ(history.store.fetchAllPinboards().at(0).sortOrder, -2147483648LL);
    for (const auto& [name, bytes] : imagesIn(history.store.imagesDirectory())) {
        EXPECT_NE(bytes, "named by no clip") << name << " was staged but is pruned again";
    }

    // An empty history is a valid backup, with no imageAssets at all and the members in another
    // order. Importing it empties the store.
    history.store.importBackupData(R"({"items": [], "pinboards": [], "exportedAt": "2025-01-01T00:00:00Z"})");
    EXPECT_TRUE(history.store.fetchAllItems().empty());
    EXPECT_TRUE(imagesIn(history.store.imagesDirectory()).size() > 0) << "the undo history still names them";
    ASSERT_TRUE(history.store.undo());
    // One undo goes back one import, to the single clip of validDocument and not to the seven
    // clips of the fixture.
    EXPECT_EQ(history.store.fetchAllItems().size(), 1u);
}

// A name that is no UTF-8 is held as its URL, which every JSON reader takes; names that are UTF-8, and the names that
// older versions stored with the bad bytes replaced, stay as they were.
TEST(Snapshot, AFileNameThatIsNoUTF8KeepsItsBytesThroughAReloadAndABackup) {
    // The first name has two bytes that are not UTF-8 and a literal %41, which must not turn into
    // the letter A on the way. The third holds the replacement character, which is valid UTF-8 and
    // so must not be treated like the first.
    const std::vector<std::string> names = {"/tmp/caf\xE9 \xFF%41.txt", "/tmp/na\xC3\xAFve.txt",
                                            "/tmp/old caf\xEF\xBF\xBD.txt"};
    HistoryFixture source;
    ClipItem clip{.id = Uuid::random(), .kind = ClipKind::file, .createdAt = at("2025-01-06T05:00:00Z")};
    for (const std::string& name : names) clip.filePaths.push_back(name);
    clip.plainText = clip.filePathLines();
    source.store.saveCapturedItem(clip.withComputedHash());
    // Closing the store and opening it again makes sure that the paths are read from the database
    // and not from memory.
    source.store.close();
    TovrelStore reopened(source.folder / "Store");
    ASSERT_EQ(reopened.fetchAllItems().at(0).filePaths, clip.filePaths);

    const Bytes backup = reopened.exportBackupData();
    EXPECT_TRUE(text::isValidUtf8(backup));
    // The bad bytes become %E9 and %FF, the space becomes %20, and the percent sign itself becomes
    // %25, so that %41 is written as %2541 and decodes to the same three characters. The
    // backslashes come from the escaping of slashes in the document.
    EXPECT_THAT(backup, HasSubstr("\"file:\\/\\/\\/tmp\\/caf%E9%20%FF%2541.txt\""));
    HistoryFixture target;
    target.store.importBackupData(backup);
    std::vector<std::string> restored;
    const std::vector<ClipItem> imported = target.store.fetchAllItems();
    // Compares the raw bytes, since the paths are kept as bytes and one of them is not valid text.
    for (const FilePath& path : imported.at(0).filePaths) restored.push_back(path.bytes());
    EXPECT_EQ(restored, names);
}

}  // namespace
}  // namespace quellio

namespace quellio {
namespace {

std::vector<std::string> textsOf(const std::vector<ClipItem>& clips) {
    std::vector<std::string> texts;
    for (const ClipItem& clip : clips) texts.push_back(clip.plainText);
    return texts;
}

// Adds the write-ahead log to the database file, as pages written lately may be in the log alone
// and the main file would then look too small.
std::uintmax_t databaseBytes(const TovrelStore& store) {
    std::uintmax_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(store.databaseURL().native() + suffix, missing);
        // The log may not exist. On failure file_size returns the largest possible number, which
        // must not enter the sum.
        if (!missing) total += size;
    }
    return total;
}

TEST(Snapshot, AnImportAndItsUndoGiveTheRoomOfTheHistoryThatWentBackToTheFileSystem) {
    constexpr std::size_t kClips = 2000;
    constexpr std::uintmax_t kMiB = 1 << 20;
    TemporaryFolder other;
    TovrelStore large(other / "Store");
    std::vector<ClipItem> clips;
    for (std::size_t index = 0; index < kClips; ++index) {
        // The number in front makes each text different. 2000 texts of a little over 4000
        // characters come to 8006890 bytes, the bulk of what the sizes below measure.
        clips.push_back(ClipItem{.id = Uuid::random(),
                                 .kind = ClipKind::text,
                                 .plainText = std::to_string(index) + std::string(4000, 'x'),
                                 .createdAt = at("2025-01-01T00:00:00Z") + static_cast<double>(index)}
                            .withComputedHash());
    }
    large.inTransaction([&] { large.upsertItems(clips); });
    const Bytes backup = large.exportBackupData();

    HistoryFixture history;
    history.store.createManualTextItem("kept");
    // The size with one clip is the mark that the database has to come back to, within 1 MiB,
    // after each undo.
    const std::uintmax_t small = databaseBytes(history.store);
    history.store.importBackupData(backup);
    EXPECT_EQ(history.store.fetchAllItems(false).size(), kClips);
    const std::uintmax_t imported = databaseBytes(history.store);
    EXPECT_GT(imported, 8 * kMiB);
    // The rows take somewhat more than 8 MiB. If the log still held a copy of them, the sum would
    // be about twice that and exceed 12 MiB.
    EXPECT_LT(imported, 12 * kMiB) << "the log was emptied after the import";

    ASSERT_TRUE(history.store.undo());
    EXPECT_THAT(textsOf(history.store.fetchAllItems()), ElementsAre("kept"));
    // Deleted rows leave free pages inside a SQLite file, so the size falls only if those pages
    // are handed back as well.
    EXPECT_LT(databaseBytes(history.store), small + kMiB) << "was " << imported;

    // The file now gives back its free pages a few at a time, without rewriting what it holds; and a clip copied
    // after the import stays when the import is undone.
    history.store.importBackupData(backup);
    history.store.saveCapturedItem(
        ClipItem{.id = Uuid::random(), .kind = ClipKind::text, .plainText = "copied later", .createdAt = Date::now()}
            .withComputedHash());
    ASSERT_TRUE(history.store.undo());
    // The undo takes away the imported clips and restores the old one, without going back to an
    // exact copy of the earlier state, which would have lost the later clip.
    EXPECT_THAT(textsOf(history.store.fetchAllItems()), ElementsAre("copied later", "kept"));
    EXPECT_LT(databaseBytes(history.store), small + kMiB);
}

/// A filled history's backup, read and staged beside another store as a worker stages it, waiting for the
/// confirmation.
struct StagedHistory {
    // Source and target are separate stores, so a clip found in the target after the import can
    // only have come through the backup.
    HistoryFixture source;
    HistoryFixture target;
    StagedBackup staged;

    StagedHistory() {
        source.fill();
        const Bytes backup = source.store.exportBackupData();
        // The source reads from the local backup, which lives until stageBackup has returned;
        // afterwards the staged files hold what the import needs.
        MemorySource document(backup);
        // Staged in the target's own folder, so the staging database and images lie where the
        // store's clean-up could come across them.
        staged = stageBackup(document, target.store.baseDirectory());
    }
};

TEST(Snapshot, APruneWhileABackupIsBeingStagedLeavesItsImagesAlone) {
    StagedHistory history;
    auto& [source, target, staged] = history;
    // Without staged images the loop below would have nothing to check and the test would prove
    // nothing.
    ASSERT_GT(staged.imageCount, 0u);
    // As the program's retention or a deletion would, while a worker reads the backup.
    target.store.pruneUnreferencedImages();
    target.store.importStagedBackup(staged);
    for (const ClipItem& item : target.store.fetchAllItems()) {
        if (!item.imageFilename) continue;
        EXPECT_TRUE(std::filesystem::exists(*target.store.imageURL(*item.imageFilename))) << *item.imageFilename;
    }
    EXPECT_EQ(contentsOf(target.store).items.size(), source.store.fetchAllItems().size());
}

TEST(Snapshot, AStagingUnderWaySurvivesTheDataFolderMadeAgain) {
    StagedHistory history;
    auto& [source, target, staged] = history;
    // The database goes behind the store's back while the backup waits beside it for its confirmation.
    std::filesystem::remove(target.store.databaseURL());
    // Making the database again must not sweep out the staging files beside it, as opening a store
    // does with those that a crash left.
    ASSERT_TRUE(target.store.restoreIfRemoved());
    EXPECT_TRUE(std::filesystem::exists(staged.database));
    EXPECT_TRUE(std::filesystem::exists(staged.imagesFolder));
    target.store.importStagedBackup(staged);
    EXPECT_EQ(contentsOf(target.store).items.size(), source.store.fetchAllItems().size());
}

// Shows the order of a change on a worker: beginImport on the store's thread, run on another, and
// finish on the store's thread again. Between the first and the last the store counts as changing
// and refuses a second change.
TEST(Snapshot, AnImportOnAWorkerKeepsAPictureSavedMeanwhileAndHandsOverTheNewHistory) {
    StagedHistory history;
    auto& [source, target, staged] = history;
    const std::shared_ptr<HistoryChange> change = target.store.beginImport(staged);
    EXPECT_TRUE(target.store.isChangingOnWorker());
    EXPECT_THROW(target.store.beginImport(staged), TovrelStoreError) << "one at a time";
    // A copy taken meanwhile saves its picture before its row can be written.
    const std::string picture = target.store.saveImageData("png bytes");
    // Joining comes before finish, so that the worker's results are complete and visible to this
    // thread when they are taken over.
    std::thread([&] { change->run(); }).join();
    target.store.finish(*change);
    EXPECT_FALSE(target.store.isChangingOnWorker());
    EXPECT_TRUE(std::filesystem::exists(*target.store.imageURL(picture)));
    // The change carries the new clips and pinboards with it, and they have to agree with what the
    // store holds after finish.
    EXPECT_EQ(change->clips->size(), source.store.fetchAllItems().size());
    EXPECT_EQ(change->pinboards, target.store.fetchAllPinboards());

    // Its undo runs the same way.
    const std::shared_ptr<HistoryChange> undo = target.store.beginLargeUndo();
    // The result may be null, so it is checked before it is used.
    ASSERT_NE(undo, nullptr);
    std::thread([&] { undo->run(); }).join();
    target.store.finish(*undo);
    // The target was empty before the import, so undoing it hands over no clips.
    EXPECT_EQ(undo->clips->size(), 0u);
    EXPECT_FALSE(target.store.canUndo());
}

// The clean-up goes by the form of the name. The database file and the images folder with an id in
// their names are removed, while a file that merely begins with .import- is kept.
TEST(Snapshot, AStagingDatabaseThatACrashLeftGoesWhenTheStoreOpensAgain) {
    TemporaryFolder folder;
    const std::filesystem::path store = folder / "Store";
    // Creates the store's folder and database first, then closes them, so that the leftovers are
    // planted in a store that is not open.
    TovrelStore(store).close();
    const std::filesystem::path left = writeFile(store / ".import-6F9619FF-8B86-D011-B42D-00C04FC964FF.sqlite", "x");
    const std::filesystem::path other = writeFile(store / ".import-notes.txt", "kept");
    const std::filesystem::path images = store / ".import-6F9619FF-8B86-D011-B42D-00C04FC964FF.images";
    writeFile(images / "imp-0.png", "x");
    TovrelStore reopened(store);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_FALSE(std::filesystem::exists(images));
    EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace quellio
