/*
 * Follows an import from another clipboard manager's database into the store, from the smallest
 * step to the whole. Payload blobs are first decoded to bytes, the pasteboard entries in them
 * become clips, and the list and item rows become pinboards with ordered items. The full import
 * then writes a backup and merges the result into the store. Identifiers are derived from the
 * source's own, which is what lets a second import recognise what is already there. The last tests
 * map errors to exit codes and to text without private detail.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zlib.h>

#include "PasteSource.h"
#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/TestImages.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Import/PastePinboardImporter.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelServices/Import/PasteImportImages.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
namespace importer = PastePinboardImporter;
using importer::BlobDecodeFailure;
using testing::ElementsAre;

// The importer takes its image decoder as an argument, so the core code needs no image library of
// its own.
const importer::ImageDecoder kDecoder = pasteImportImageDecoder();
// Seconds from 1970 to the start of 2001 in UTC. The source counts its dates from 2001, so a
// stored 0 becomes Date{978307200}.
constexpr double k2001 = 978307200;

std::variant<Bytes, BlobDecodeFailure> decoded(std::string_view blob, const fs::path& folder) {
    return importer::decodePayloadBytes(blob, folder);
}

// Gives success and failure one printable form for the tables. The prefix keeps an empty payload,
// which is a success, apart from a failure.
std::string outcome(const std::variant<Bytes, BlobDecodeFailure>& result) {
    if (const auto* failure = std::get_if<BlobDecodeFailure>(&result))
        return std::string(importer::skipReason(*failure));
    return "bytes:" + std::get<Bytes>(result);
}

// A blob can be JSON or deflated JSON, either of them with or without a leading byte 1. A leading
// byte 2 means that a file name follows, and the payload is in that file, itself possibly
// compressed.
TEST(PastePayloads, DecodesInlineRawCompressedAndExternalBlobs) {
    const TemporaryFolder folder;
    const fs::path external = folder / "data";
    writeFile(external / "blob1", "[\"outside\"]");
    writeFile(external / "packed", deflated("{\"packed\":1}"));
    fs::create_directory(folder / "elsewhere");
    // A readable file outside the data folder; the link to it must be refused, or its text would
    // turn up in the result.
    writeFile(folder / "elsewhere" / "secret", "[\"secret\"]");
    fs::create_symlink(folder / "elsewhere" / "secret", external / "linked");
    // Opening a pipe without a writer would block the import for good, so only a regular file may
    // be read.
    ASSERT_EQ(::mkfifo((external / "pipe").c_str(), 0600), 0);
    fs::create_directory(external / "folder");
    // The leading newline shows that JSON is recognised behind white space and is returned
    // unchanged.
    const std::string json = "\n[1, 2]";

    struct Case {
        Bytes blob;
        std::string expected;
    };
    // The name of an external file ends at the first zero byte, and the explicit length of 15 is
    // there to carry that byte into the string. Some literals are split after \x02 because b and f
    // are hex digits and would become part of the escape. With 159 letters after the marker, the
    // blob is no longer taken for a file name but for data, and fails to inflate.
    const Case cases[] = {
        {json, "bytes:" + json},
        {deflated(json), "bytes:" + json},
        {"\x01" + json, "bytes:" + json},
        {"\x01" + deflated(json), "bytes:" + json},
        {"", "bytes:"},
        {Bytes("\x02"
               "blob1\0trailing",
               15),
         "bytes:[\"outside\"]"},
        {"\x02packed", "bytes:{\"packed\":1}"},
        {"\x02../blob1", "invalid_external_blob_path"},
        {"\x02.hidden", "invalid_external_blob_path"},
        {"\x02na\xc3\xafve", "invalid_external_blob_path"},
        {"\x02linked", "invalid_external_blob_path"},
        {"\x02missing", "missing_external_blob"},
        {"\x02pipe", "missing_external_blob"},
        {"\x02"
         "folder",
         "missing_external_blob"},
        {"\x02" + std::string(159, 'a'), "decompression_failed"},
        {"   ", "decompression_failed"},
        {"not json, not deflate", "decompression_failed"},
    };
    for (const Case& test : cases) EXPECT_EQ(outcome(decoded(test.blob, external)), test.expected) << test.blob;
}

// Builds 300 MiB of zeros that compress to less than 1 MiB, so the limit must apply to the
// inflated size and not to the size of the blob.
TEST(PastePayloads, RefusesToInflateWithoutBound) {
    z_stream stream{};
    // The negative window size selects raw deflate, without the zlib header and checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    Bytes bomb;
    char buffer[1 << 16];
    for (int megabyte = 0; megabyte < 300; ++megabyte) {
        // zlib declares its input pointer without const but does not write through it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // A completely filled buffer means that more output may be waiting, so the call is
        // repeated until some room is left.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            // Only the last round, number 299, ends the stream; ending it earlier would cut the
            // data short.
            deflate(&stream, megabyte == 299 ? Z_FINISH : Z_NO_FLUSH);
            bomb.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // Guards the premise: if the input were large itself, a refusal would prove nothing about the
    // growth.
    ASSERT_LT(bomb.size(), 1u << 20);
    // No external file is involved, so the folder need not exist.
    EXPECT_EQ(outcome(decoded(bomb, "/nonexistent")), "decompression_failed");
}

// Makes one pasteboard entry from types and raw bytes, in Base64 as the importer expects them. The
// map is an optional, so it is set to an empty one first and can then be filled.
importer::RawPasteboardItemEntry entry(std::map<std::string, Bytes> values) {
    importer::RawPasteboardItemEntry result{.dataByType = std::map<std::string, std::string>{}};
    for (const auto& [type, bytes] : values) (*result.dataByType)[type] = base64Encoded(bytes);
    return result;
}

// Fixes the arguments that the clip tests do not vary. The 3 comes back as the item's order in its
// pinboard, and the preview and title can be given where they matter.
std::optional<importer::BuiltItem> built(const std::vector<importer::RawPasteboardItemEntry>& entries,
                                         std::optional<importer::RawPreviewPayload> preview = std::nullopt,
                                         std::optional<std::string> title = std::nullopt) {
    return importer::buildClipItem(Uuid::random(), entries, preview, title, "App", std::nullopt, Date{1000}, Uuid{}, 3,
                                   kDecoder);
}

TEST(PasteClips, BuildsTheKindThatTheContentCalls) {
    using Preview = importer::RawPreviewPayload;
    struct Case {
        const char* name;
        std::vector<importer::RawPasteboardItemEntry> entries;
        std::optional<Preview> preview;
        ClipKind kind;
        std::string plainText;
        // Rows may leave this and the next field out. That is still a check: such an item must
        // have no colour, or no link.
        std::optional<std::string> hexColor{};
        std::optional<std::string> urlString{};
    };
    // Both spellings of /tmp/b.txt are the same path and are kept once. File URLs are trimmed and
    // unescaped and lose a closing slash. Colour text is put in capitals, but with RTF beside it
    // the clip stays rich text and is left as written. In 0x12000000FF only the low 24 bits count,
    // giving #0000FF. Text is a link only when the URL is all of it, and text made of blanks is
    // kept.
    const Case cases[] = {
        {"one file twice",
         {entry({{"public.file-url", "file:///tmp/a/../b.txt"}}), entry({{"public.file-url", "file:///tmp/b.txt"}})},
         std::nullopt,
         ClipKind::file,
         "/tmp/b.txt"},
        {"two files",
         {entry({{"public.file-url", "file:///tmp/x%20y"}}), entry({{"public.file-url", " file:///tmp/z/\n"}})},
         std::nullopt,
         ClipKind::file,
         "/tmp/x y\n/tmp/z"},
        {"colour text",
         {entry({{"public.utf8-plain-text", "#a1b2c3"}})},
         std::nullopt,
         ClipKind::color,
         "#A1B2C3",
         "#A1B2C3"},
        {"colour text with RTF",
         {entry({{"public.utf8-plain-text", "#a1b2c3"}, {"public.rtf", "{\\rtf1}"}})},
         std::nullopt,
         ClipKind::richText,
         "#a1b2c3"},
        {"colour preview",
         {},
         Preview{.type = "color", .colorCode = 0x12000000FF},
         ClipKind::color,
         "#0000FF",
         "#0000FF"},
        {"link",
         {entry({{"public.utf8-plain-text", "https://example.org/path"}})},
         std::nullopt,
         ClipKind::link,
         "https://example.org/path",
         std::nullopt,
         "https://example.org/path"},
        {"link in words",
         {entry({{"public.utf8-plain-text", "see https://example.org"}})},
         std::nullopt,
         ClipKind::text,
         "see https://example.org"},
        {"link from the preview",
         {},
         Preview{.type = "link", .url = "https://example.org/p"},
         ClipKind::link,
         "https://example.org/p",
         std::nullopt,
         "https://example.org/p"},
        {"rich with a link",
         {entry({{"public.html", "<a>x</a>"}, {"public.url", " https://example.org \n"}})},
         Preview{.text = "shown"},
         ClipKind::richText,
         "shown",
         std::nullopt,
         "https://example.org"},
        {"blanks", {entry({{"public.utf8-plain-text", "  \n "}})}, std::nullopt, ClipKind::text, "  \n "},
        {"text from the preview", {}, Preview{.text = "preview text"}, ClipKind::text, "preview text"},
    };
    for (const Case& test : cases) {
        const std::optional<importer::BuiltItem> result = built(test.entries, test.preview);
        ASSERT_TRUE(result) << test.name;
        const ClipItem& item = result->item;
        EXPECT_EQ(item.kind, test.kind) << test.name;
        EXPECT_EQ(item.plainText, test.plainText) << test.name;
        EXPECT_EQ(item.hexColor, test.hexColor) << test.name;
        EXPECT_EQ(item.urlString, test.urlString) << test.name;
        // The stored hash must agree with one computed from the finished item, so no field that it
        // covers may change after hashing.
        EXPECT_EQ(item.contentHash, item.computeHash()) << test.name;
        EXPECT_EQ(item.pinboardOrder, 3) << test.name;
        EXPECT_FALSE(result->imageBytes) << test.name;
    }
    // The second row again, now for the list of paths behind the joined text.
    const ClipItem files = built(cases[1].entries)->item;
    EXPECT_THAT(files.filePaths, ElementsAre("/tmp/x y", "/tmp/z"));
    EXPECT_FALSE(built({entry({{"public.utf8-plain-text", "\xff"}})})) << "invalid UTF-8 is no text";
    EXPECT_FALSE(built({})) << "nothing to keep";
    // Without its line break this would decode to "text"; the break alone makes the entry
    // unusable.
    importer::RawPasteboardItemEntry lenient{
        .dataByType = std::map<std::string, std::string>{{"public.utf8-plain-text", "dGV4\ndA=="}}};
    EXPECT_FALSE(built({lenient})) << "Base64 with a line break is not valid";
}

TEST(PasteClips, TurnsAnyImageIntoAPNGNamedByItsBytes) {
    const Bytes png = encodedImage(filledImage({3, 2}), "png");
    const Bytes jpeg = encodedImage(filledImage({5, 4}), "jpeg");

    const auto fromPNG = built({entry({{"public.png", png}})});
    ASSERT_TRUE(fromPNG);
    EXPECT_EQ(fromPNG->imageBytes, png) << "a PNG is kept as it is";
    EXPECT_EQ(fromPNG->item.plainText, "Image");
    EXPECT_EQ(fromPNG->item.imageSize, (PixelSize{3, 2}));
    // The first 24 hex digits, or 12 bytes, of the hash of the PNG. The same picture always gets
    // the same file name.
    EXPECT_EQ(fromPNG->item.imageFilename, "paste-" + sha256Hex(png).substr(0, 24) + ".png");
    EXPECT_EQ(fromPNG->item.contentHash, ClipItem::computeHash(ClipKind::image, png));
    // A title changes the text that is shown but not the file name.
    EXPECT_EQ(built({entry({{"public.png", png}})}, std::nullopt, "Titled")->item.imageFilename,
              fromPNG->item.imageFilename);

    // Two types in one entry, the PNG one not valid Base64. It has to be passed over so that the
    // JPEG can still be used.
    importer::RawPasteboardItemEntry mixed = entry({{"public.jpeg", jpeg}});
    (*mixed.dataByType)["public.png"] = "not base64!";
    const auto fromJPEG = built({mixed}, std::nullopt, "Titled");
    ASSERT_TRUE(fromJPEG);
    EXPECT_EQ(fromJPEG->item.kind, ClipKind::image);
    EXPECT_EQ(fromJPEG->item.plainText, "Titled");
    EXPECT_EQ(fromJPEG->item.imageSize, (PixelSize{5, 4}));
    // The eight bytes that begin every PNG file show that the JPEG was encoded anew.
    EXPECT_TRUE(fromJPEG->imageBytes->starts_with("\x89PNG\r\n\x1a\n"));

    // Valid Base64 this time, but the bytes are no image.
    const auto undecodable = built({entry({{"public.png", "garbage"}, {"public.utf8-plain-text", "fallback"}})});
    EXPECT_EQ(undecodable->item.kind, ClipKind::text) << "an image that will not decode leaves the text";
}

TEST(PasteClips, IdentifiersAreStableVersionFiveUUIDs) {
    const Uuid id = importer::deterministicUUID("tovrel.import.paste.item", "ABC");
    EXPECT_EQ(id, importer::deterministicUUID("tovrel.import.paste.item", "ABC"));
    EXPECT_NE(id, importer::deterministicUUID("tovrel.import.paste.pinboard", "ABC"));
    // The identifier is cut from the SHA-256 of the namespace, a bar and the value; its first four
    // bytes are the first eight digits. Common version 5 functions use SHA-1 and give other
    // results, and any change to this scheme would make items imported earlier look new.
    const Bytes digest = Sha256().update("tovrel.import.paste.item|ABC").finish();
    EXPECT_EQ(id.string().substr(0, 8), text::uppercased(hexEncoded(digest.substr(0, 4))));
    // Position 14 holds the version digit and position 19 the variant, which must be 8, 9, A or B.
    // Both are set over the digest's own bits.
    EXPECT_EQ(id.string()[14], '5');
    EXPECT_THAT(std::string(1, id.string()[19]), testing::MatchesRegex("[89AB]"));
}

Bytes attributes(std::string_view json) {
    return Bytes(json);
}

// Holds a source database and a store in separate folders of one temporary folder. Reading and the
// full import are separate helpers, since the first yields only extracted data and leaves the
// store alone.
class PasteImportTest : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path sourcePath = folder / "Paste Data" / "index.db";
    // The folder must exist before the database in it is created. The initializer uses the two
    // members above, so the order of declaration matters.
    std::unique_ptr<PasteSource> source = [&] {
        fs::create_directories(sourcePath.parent_path());
        return std::make_unique<PasteSource>(sourcePath);
    }();
    TovrelStore store{folder / "Store"};

    importer::ExtractedData read() { return importer::readPinboardsAndItems(sourcePath, kDecoder); }
    // A second import in the same test needs a different backup name, because an existing backup
    // is never overwritten.
    PastePinImportReport run(const std::string& backupName = "backup.json") {
        return importer::importPins(sourcePath, store, folder / "Backups" / backupName, kDecoder);
    }
    // A pasteboard payload with a single plain text entry, which is the smallest that gives an
    // item.
    static Bytes text(std::string_view value) {
        return pasteboardEntries({{{"public.utf8-plain-text", Bytes(value)}}});
    }
};

TEST_F(PasteImportTest, TurnsListsIntoPinboardsByTheirTypeAndIndex) {
    // The colour is 1000 times 2^24, so its low 24 bits are all zero. The creation date of 0 is
    // the start of 2001, and the name is trimmed.
    source->add({.pk = 1,
                 .rawType = 2,
                 .identifier = "L-1",
                 .name = "  Work \n",
                 .attributes = attributes(R"({"colorCode": 16777216000})"),
                 .createdAt = 0,
                 .index = 2});
    // With no identifier the row's key is used, as "pk:2"; with no name and no colour, defaults
    // take their place.
    source->add({.pk = 2, .rawType = 2, .name = "", .index = 1});
    // The type in the attributes outweighs the raw type: this list is the clipboard history and no
    // pinboard, in spite of its raw type 2.
    source->add(
        {.pk = 3, .rawType = 2, .name = "History", .attributes = attributes(R"({"type": "clipboard"})"), .index = 0});
    // The reverse case: raw type 1 alone would not do, as the next row shows, but the attributes
    // call it a pinboard.
    source->add({.pk = 4,
                 .rawType = 1,
                 .name = "Typed",
                 .attributes = attributes(R"({"type": "pinboard", "colorCode": 14753096})")});
    source->add({.pk = 5, .rawType = 1, .name = "Plain list"});
    // The type is a number where text is expected, so the attributes are ignored and the raw type
    // decides.
    source->add({.pk = 6, .rawType = 2, .name = "Odd", .attributes = attributes(R"({"type": 7})")});

    const importer::ExtractedData data = read();
    // Rows 2 and 1 come first by their index of 1 and 2, then rows 4 and 6, which were given none.
    ASSERT_EQ(data.pinboards.size(), 4u);
    EXPECT_EQ(data.pinboards[0].name, "Imported Pinboard");
    EXPECT_EQ(data.pinboards[0].id, importer::deterministicUUID("tovrel.import.paste.pinboard", "pk:2"));
    EXPECT_EQ(data.pinboards[0].color, PinboardColor::indigo);
    EXPECT_EQ(data.pinboards[1].name, "Work");
    EXPECT_EQ(data.pinboards[1].id, importer::deterministicUUID("tovrel.import.paste.pinboard", "L-1"));
    EXPECT_EQ(data.pinboards[1].createdAt, Date{k2001});
    // The position in the result, counted from zero, not the index of 2 that the source gave.
    EXPECT_EQ(data.pinboards[1].sortOrder, 1);
    EXPECT_EQ(data.pinboards[2].name, "Typed");
    EXPECT_EQ(data.pinboards[2].color, PinboardColor::rose) << "the colour value of rose";
    EXPECT_EQ(data.pinboards[1].color, PinboardColor::graphite) << "only the low 24 bits count: black";
    EXPECT_EQ(data.pinboards[3].name, "Odd") << "unreadable attributes count as none";
}

TEST_F(PasteImportTest, BuildsItemsInQueryOrderAndCountsEverySkip) {
    source->add({.pk = 1, .identifier = "P", .name = "Pins"});
    // A history list; the item that points to it below has no pinboard to go to.
    source->add({.pk = 2, .rawType = 2, .attributes = attributes(R"({"type": "clipboard"})")});
    source->add({.pk = 10,
                 .list = 1,
                 .order = 0,
                 .createdAt = 10,
                 .identifier = "first",
                 .title = " Title ",
                 .pasteboard = text("one"),
                 .appName = "Editor",
                 .bundleID = "org.example.Editor"});
    source->add({.pk = 11, .list = 1, .order = 1, .timestamp = 20, .pasteboard = Bytes("{not an array}")});
    // Compressed, and with an empty application name, which is replaced by a general one.
    source->add({.pk = 12, .list = 1, .order = 2, .pasteboard = deflated(text("three")), .appName = ""});
    // A second data row must neither add another item nor replace the payload of the first.
    source->addDataRow(12, text("a second data row"));
    source->add({.pk = 13, .list = 1, .order = 3, .pasteboard = Bytes(), .preview = Bytes(R"({"text": "unused"})")});
    source->add({.pk = 14, .list = 1, .order = 4, .pasteboard = Bytes("\x02missing")});
    source->add({.pk = 15, .list = 1, .order = 5, .preview = Bytes(R"({"text": "null is no payload"})")});
    source->add({.pk = 16, .list = 1, .order = 6, .pasteboard = Bytes("[]")});
    source->add({.pk = 17, .list = 2, .pasteboard = text("history")});
    source->add({.pk = 18, .list = 1, .order = 7, .pasteboard = Bytes("\x01not deflated")});

    const importer::ExtractedData data = read();
    // Nine item rows were added, keys 10 to 18. Rows 10, 12 and 15 become items and the other six
    // are each counted under one reason.
    EXPECT_EQ(data.itemsFound, 9u);
    EXPECT_EQ(data.itemsSkipped, 6u);
    // Both the broken JSON of row 11 and the empty blob of row 13 are unreadable. Row 16 is
    // readable but holds no entries, and row 17 belongs to the history.
    EXPECT_EQ(data.skipReasons, (std::map<std::string, std::size_t>{{"decompression_failed", 1},
                                                                    {"empty_or_unsupported_payload", 1},
                                                                    {"missing_external_blob", 1},
                                                                    {"orphan_pinboard", 1},
                                                                    {"unreadable_payload_json", 2}}));
    ASSERT_EQ(data.items.size(), 3u);
    const ClipItem& first = data.items[0];
    EXPECT_EQ(first.id, importer::deterministicUUID("tovrel.import.paste.item", "first"));
    EXPECT_EQ(first.plainText, "one");
    EXPECT_EQ(first.customTitle, "Title");
    EXPECT_EQ(first.createdAt, Date{k2001 + 10});
    EXPECT_EQ(first.sourceAppName, "Editor");
    EXPECT_EQ(first.sourceAppBundleID, "org.example.Editor");
    EXPECT_EQ(first.pinboardID, data.pinboards[0].id);
    EXPECT_EQ(data.items[1].plainText, "three");
    EXPECT_EQ(data.items[1].sourceAppName, "Paste Import");
    EXPECT_EQ(data.items[1].id, importer::deterministicUUID("tovrel.import.paste.item", "pk:12"));
    EXPECT_EQ(data.items[2].plainText, "null is no payload") << "NULL is an empty list, and an empty blob no JSON";
    EXPECT_EQ(data.items[2].createdAt.secondsSince1970 > Date{k2001 + 1000000}.secondsSince1970, true)
        << "without a date the item is new";
    EXPECT_THAT((std::vector{first.pinboardOrder, data.items[1].pinboardOrder, data.items[2].pinboardOrder}),
                ElementsAre(0, 1, 2))
        << "skipped items leave no gap";
}

TEST_F(PasteImportTest, SeesRowsThatAreStillInTheSourcesLog) {
    // Without automatic checkpoints the new rows stay in the log file beside the database, as they
    // do while the other program is running.
    source->execute("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    source->add({.pk = 1, .name = "Pins"});
    source->add({.pk = 10, .list = 1, .pasteboard = text("only in the log")});
    struct stat status {};
    // Confirms that there is a log with content; a reader that opened only the main file would
    // miss these rows.
    ASSERT_EQ(::stat((sourcePath.native() + "-wal").c_str(), &status), 0);
    ASSERT_GT(status.st_size, 0);
    const importer::ExtractedData data = read();
    ASSERT_EQ(data.items.size(), 1u);
    EXPECT_EQ(data.items[0].plainText, "only in the log");
}

TEST_F(PasteImportTest, ReportsASourceThatIsNotTheOtherManagersDatabase) {
    // Returns the error as a value, or nothing when reading succeeds, so that a missing exception
    // fails the comparison.
    const auto failure = [&]() -> std::optional<PasteImportError> {
        try {
            read();
        } catch (const PasteImportError& error) {
            return error;
        }
        return std::nullopt;
    };
    // Lists are read before items: with the items table gone the error names that one, and with
    // both gone it names the lists.
    source->execute("DROP TABLE ZITEMENTITY;");
    EXPECT_EQ(failure(), PasteImportError(PasteImportError::Kind::queryFailed, "no such table: ZITEMENTITY"));
    source->execute("DROP TABLE ZLISTENTITY;");
    EXPECT_EQ(failure(), PasteImportError(PasteImportError::Kind::queryFailed, "no such table: ZLISTENTITY"));
}

TEST_F(PasteImportTest, ImportsOnceWritesABackupFirstAndOneUndoTakesItAway) {
    source->add({.pk = 1, .name = "Pins", .attributes = attributes(R"({"colorCode": 5793266})")});
    source->add({.pk = 2, .rawType = 2, .attributes = attributes(R"({"type": "clipboard"})")});
    const Bytes png = encodedImage(filledImage({4, 4}), "png");
    source->add({.pk = 10, .list = 1, .pasteboard = pasteboardEntries({{{"public.png", png}}})});
    source->add({.pk = 11, .list = 1, .pasteboard = text("words")});
    source->add({.pk = 12, .list = 2, .pasteboard = text("history")});
    // One item that does not come from the source, to tell the state before the import from the
    // state after it.
    store.createManualTextItem("already here");

    const PastePinImportReport report = run();
    // Three rows are found: the image and the words are imported, and the row of the history list
    // is skipped.
    EXPECT_EQ(report.summaryLine(),
              "pinboards_found=1 pinboards_added=1 pinboards_existing=0 items_found=3 items_imported=2 "
              "items_already_present=0 items_skipped=1 skip_reasons=orphan_pinboard=1 backup_written=true");
    const fs::path backup = folder / "Backups" / "backup.json";
    struct stat status {};
    ASSERT_EQ(::stat(backup.c_str(), &status), 0);
    // The backup holds clip contents in plain JSON, so only the owner may read the file or enter
    // its folder.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(backup.parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(parseJson(readFile(backup))["items"].size(), 1u) << "the backup holds the store before the import";
    // The item from before and the two imported ones.
    EXPECT_EQ(store.fetchAllItems().size(), 3u);
    const ClipItem image = store.fetchItems(store.fetchAllPinboards().at(0).id).at(0);
    EXPECT_EQ(readFile(*store.imageURL(*image.imageFilename)), png);

    // Derived identifiers match those in the store, so nothing is added, yet a new backup is
    // written all the same.
    const PastePinImportReport again = run("second.json");
    EXPECT_EQ(again.summaryLine(),
              "pinboards_found=1 pinboards_added=0 pinboards_existing=1 items_found=3 items_imported=0 "
              "items_already_present=2 items_skipped=1 skip_reasons=orphan_pinboard=1 backup_written=true");

    // One step takes back the pinboard and both items together. The second import changed nothing,
    // so it must not have left an undo step of its own in front.
    ASSERT_TRUE(store.undo());
    EXPECT_EQ(store.fetchAllItems().size(), 1u);
    EXPECT_TRUE(store.fetchAllPinboards().empty());
}

TEST_F(PasteImportTest, AnEmptySourceStillWritesTheBackup) {
    EXPECT_EQ(run().summaryLine(),
              "pinboards_found=0 pinboards_added=0 pinboards_existing=0 items_found=0 items_imported=0 "
              "items_already_present=0 items_skipped=0 skip_reasons=none backup_written=true");
    EXPECT_TRUE(fs::exists(folder / "Backups" / "backup.json"));
}

TEST_F(PasteImportTest, RefusesLinksMissingSourcesAndExistingBackupsBeforeChangingAnything) {
    source->add({.pk = 1, .name = "Pins"});
    source->add({.pk = 10, .list = 1, .pasteboard = text("words")});
    // The link is a folder on the way to the file, not the file itself; links in parent folders
    // are refused too.
    fs::create_directory_symlink(sourcePath.parent_path(), folder / "linked");
    writeFile(folder / "Backups" / "taken.json", "old");

    const auto failure = [&](const fs::path& from, const std::string& backupName) -> PasteImportCLIDiagnostic {
        try {
            importer::importPins(from, store, folder / "Backups" / backupName, kDecoder);
        } catch (const std::exception& error) {
            return importer::classifyCLIError(error);
        }
        // Reached only if the import succeeds. The empty diagnostic then matches none of the
        // expected lines.
        return {};
    };
    EXPECT_EQ(failure(folder / "linked" / "index.db", "a.json").formattedLine(),
              "Paste pin import failed (code=4 category=symlink_refused): Symbolic link rejected in source, store, or "
              "backup path.");
    EXPECT_EQ(failure(folder / "absent.db", "b.json").formattedLine(),
              "Paste pin import failed (code=3 category=source_not_found): Source pin database was not found.");
    EXPECT_EQ(failure(sourcePath, "taken.json").formattedLine(),
              "Paste pin import failed (code=5 category=backup_exists): Pre-import backup path already exists; "
              "refusing to overwrite.");
    writeFile(folder / "not-a-database.db", "text");
    // SQLite opens such a file without complaint and finds out at the first query, so this is a
    // query failure and not an open failure.
    EXPECT_EQ(failure(folder / "not-a-database.db", "c.json").category, "source_query_failed");
    // After four refusals the store is still empty, the old backup is untouched and no new backup
    // is left behind.
    EXPECT_TRUE(store.fetchAllItems().empty());
    EXPECT_EQ(readFile(folder / "Backups" / "taken.json"), "old");
    EXPECT_FALSE(fs::exists(folder / "Backups" / "a.json") || fs::exists(folder / "Backups" / "b.json") ||
                 fs::exists(folder / "Backups" / "c.json"));
}

TEST(PasteImportDiagnostics, EveryErrorHasItsCodeAndCategory) {
    using Kind = PasteImportError::Kind;
    struct Case {
        // An exception pointer lets one table hold errors of different classes without slicing
        // them.
        std::exception_ptr error;
        std::int32_t code;
        const char* category;
    };
    const Case cases[] = {
        {std::make_exception_ptr(PasteImportError(Kind::openFailed, "DETAIL")), 7, "source_open_failed"},
        {std::make_exception_ptr(PasteImportError(Kind::queryFailed, "DETAIL")), 7, "source_query_failed"},
        {std::make_exception_ptr(PasteImportError(Kind::backupFailed, "DETAIL")), 5, "backup_failed"},
        {std::make_exception_ptr(TovrelStoreError::symlinkNotAllowed("/p")), 4, "symlink_refused"},
        {std::make_exception_ptr(TovrelStoreError::storeLocked()), 6, "store_locked"},
        {std::make_exception_ptr(TovrelStoreError::invalidSnapshot("DETAIL")), 8, "store_merge_failed"},
        {std::make_exception_ptr(std::runtime_error("DETAIL")), 8, "unexpected_error"},
    };
    for (const Case& test : cases) {
        try {
            // Thrown again and caught by the base class, as a caller would do, so the
            // classification has to find the real type by itself.
            std::rethrow_exception(test.error);
        } catch (const std::exception& error) {
            const PasteImportCLIDiagnostic diagnostic = importer::classifyCLIError(error);
            EXPECT_EQ(static_cast<std::int32_t>(diagnostic.exitCode), test.code) << test.category;
            EXPECT_EQ(diagnostic.category, test.category);
            EXPECT_THAT(diagnostic.message, testing::Not(testing::HasSubstr("DETAIL"))) << "the detail stays out";
        }
    }
    // These numbers are what scripts see as exit codes. The value 1 is not among them and must not
    // convert.
    for (const std::int32_t value : {0, 2, 3, 4, 5, 6, 7, 8}) {
        const std::optional<PasteImportExitCode> code = pasteImportExitCodeFromRawValue(value);
        ASSERT_TRUE(code) << value;
        EXPECT_EQ(static_cast<std::int32_t>(*code), value);
    }
    for (const std::int32_t value : {1, 9, -1}) EXPECT_FALSE(pasteImportExitCodeFromRawValue(value)) << value;
    // The reasons are given out of order and must come out sorted by name, so that equal reports
    // print equal lines.
    const PastePinImportReport report{
        .skipReasons = {{"unreadable_payload_json", 1}, {"decompression_failed", 2}, {"orphan_pinboard", 3}}};
    EXPECT_THAT(report.summaryLine(),
                testing::EndsWith(" skip_reasons=decompression_failed=2,orphan_pinboard=3,unreadable_payload_json=1 "
                                  "backup_written=false"));
}

}  // namespace
}  // namespace quellio
