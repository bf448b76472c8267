// Reads a pinboard and its item from a source database of the other clipboard manager, as the importer does, with the
// input in the columns that hold JSON, raw or deflated payloads, and titles.

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "TovrelCore/Import/PastePinboardImporter.h"
#include "TovrelCore/SQLite/Database.h"

namespace {

namespace fs = std::filesystem;
using namespace quellio;

// Keeps one small source database for the whole process, writes each input into its payload
// columns and runs the importer on the file. The schema inserts a single pinboard with a single
// item, so the updates need no WHERE clause and the entry point knows that exactly one item must
// be accounted for. Journalling in memory and no syncing spare disk work, which costs nothing here
// because the folder is thrown away at exit.
constexpr const char* kSchema = R"(
PRAGMA journal_mode = MEMORY;
PRAGMA synchronous = OFF;
CREATE TABLE ZLISTENTITY (Z_PK INTEGER PRIMARY KEY, ZRAWTYPE INTEGER, ZMETADATA INTEGER, ZIDENTIFIER VARCHAR,
    ZNAME VARCHAR, ZRAWATTRIBUTES BLOB, ZCREATEDAT TIMESTAMP);
CREATE TABLE ZLISTMETADATAENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZINDEX INTEGER);
CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZRAWTYPE INTEGER, ZDISPLAYORDERINPINBOARD INTEGER,
    ZDATA INTEGER, ZSOURCEAPPLICATION INTEGER, ZCREATEDAT TIMESTAMP, ZTIMESTAMP TIMESTAMP, ZIDENTIFIER VARCHAR,
    ZTITLE VARCHAR, ZRAWPREVIEW BLOB);
CREATE TABLE ZITEMDATAENTITY (Z_PK INTEGER PRIMARY KEY, ZITEM INTEGER, ZRAWPASTEBOARDITEMS BLOB);
CREATE TABLE ZAPPLICATIONENTITY (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR, ZBUNDLEIDENTIFIER VARCHAR);
INSERT INTO ZLISTENTITY VALUES (1, 2, NULL, 'list', 'Work', NULL, 700000000);
INSERT INTO ZITEMENTITY VALUES (1, 1, 0, 0, 1, 1, 700000100, NULL, 'item', NULL, NULL);
INSERT INTO ZITEMDATAENTITY VALUES (1, 1, NULL);
INSERT INTO ZAPPLICATIONENTITY VALUES (1, 'Editor', 'org.example.editor');
)";

/// The source database, with one file in its external data folder that a payload may name.
class Source {
public:
    // Calls file() while the members are still being initialised, which works only because folder_
    // is declared before database_.
    Source() : database_(file().native(), Database::Access::readWriteCreate) {
        database_.execute(kSchema);
        const fs::path external = folder_.path() / ".db_SUPPORT" / "_EXTERNAL_DATA";
        fs::create_directories(external);
        // The temporary stream closes at the end of the statement, so the payload is on disk
        // before the importer can look for it.
        std::ofstream(external / "payload") << R"([{"types":["public.utf8-plain-text"],"dataByType":)"
                                            << R"({"public.utf8-plain-text":"aGVsbG8="}}])";
    }

    fs::path file() const { return folder_.path() / "Paste.db"; }

    // Replaces all four columns on each call, empty values included, so nothing of the previous
    // input remains. The title is bound as text and the others as blobs, matching their column
    // types.
    void fill(std::string_view attributes, std::string_view pasteboard, std::string_view preview,
              std::string_view title) {
        database_.run("UPDATE ZLISTENTITY SET ZRAWATTRIBUTES = ?;", Blob{attributes});
        database_.run("UPDATE ZITEMDATAENTITY SET ZRAWPASTEBOARDITEMS = ?;", Blob{pasteboard});
        database_.run("UPDATE ZITEMENTITY SET ZRAWPREVIEW = ?, ZTITLE = ?;", Blob{preview}, title);
    }

private:
    // Must stay above database_: members are destroyed in reverse, so the database is closed
    // before its folder is removed.
    fuzz::TemporaryFolder folder_{"quellio-fuzz-import"};
    Database database_;
};

/// Takes any eight bytes or more for a one-pixel picture, and makes "PNG" of them by prefixing the signature.
std::optional<PastePinboardImporter::DecodedImage> decodeImage(std::string_view bytes, bool wantsPNG) {
    // Refusing short input lets the importer also meet pictures that cannot be decoded.
    if (bytes.size() < 8) return std::nullopt;
    return PastePinboardImporter::DecodedImage{
        .size = {.width = 1, .height = 1},
        .png = wantsPNG ? std::optional(Bytes("\x89PNG\r\n\x1a\n") + Bytes(bytes)) : std::nullopt};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the schema and the payload file are created once rather than for every input.
    static Source source;
    // Four columns come back even when separators are missing; the absent ones are empty.
    const std::vector<std::string_view> columns = fuzz::fields(fuzz::bytesOf(data, size), 4);
    source.fill(columns[0], columns[1], columns[2], columns[3]);

    const PastePinboardImporter::ExtractedData extracted =
        PastePinboardImporter::readPinboardsAndItems(source.file(), decodeImage);
    // The sum allows 1 + 0 or 0 + 1, so an item can neither vanish nor be counted twice.
    fuzz::require(extracted.itemsFound == 1 && extracted.items.size() + extracted.itemsSkipped == 1,
                  "the one item is either imported or skipped");
    for (const ClipItem& item : extracted.items) {
        // Images are exempt from this comparison; for any other kind the stored hash must equal
        // one computed afresh from the finished clip.
        fuzz::require(item.kind == ClipKind::image || item.contentHash == item.computeHash(),
                      "an imported clip carries the hash of its content");
        // A clip without an image name passes. One with a name must find its bytes under that same
        // key.
        fuzz::require(!item.imageFilename || extracted.imageAssets.contains(*item.imageFilename),
                      "an image clip comes with its bytes");
    }
    return 0;
}
