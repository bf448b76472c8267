/*
 * Builds an SQLite database for tests row by row and encodes the payloads that go into it. The
 * constructor opens the file and creates the tables. Each add then writes the linked rows first
 * and the main row last, because the main row stores their keys. Those keys come from one counter
 * shared by the metadata, data and application tables, while lists and items bring their own. A
 * failing statement throws, so a test stops at the bad row.
 */
#include "PasteSource.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <stdexcept>

#include "TovrelCore/Base/Json.h"

namespace quellio {
namespace {

// The columns that link tables are plain integers without foreign keys, so rows can go in any
// order and links may dangle. Z_ENT stays NULL in the inserts below. The tables are created
// unconditionally, so the file must not hold them already.
constexpr const char* kSchema = R"(
CREATE TABLE ZLISTENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZRAWTYPE INTEGER, ZMETADATA INTEGER,
    ZIDENTIFIER VARCHAR, ZNAME VARCHAR, ZRAWATTRIBUTES BLOB, ZCREATEDAT TIMESTAMP);
CREATE TABLE ZLISTMETADATAENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZLIST INTEGER, ZINDEX INTEGER);
CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZLIST INTEGER, ZRAWTYPE INTEGER,
    ZDISPLAYORDERINPINBOARD INTEGER, ZDATA INTEGER, ZSOURCEAPPLICATION INTEGER, ZCREATEDAT TIMESTAMP,
    ZTIMESTAMP TIMESTAMP, ZIDENTIFIER VARCHAR, ZTITLE VARCHAR, ZRAWPREVIEW BLOB);
CREATE TABLE ZITEMDATAENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZITEM INTEGER, ZRAWPASTEBOARDITEMS BLOB);
CREATE TABLE ZAPPLICATIONENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZNAME VARCHAR, ZBUNDLEIDENTIFIER VARCHAR);
)";

// A finished step reports SQLITE_DONE instead of SQLITE_OK, so both pass. SQLITE_ROW throws, which
// suits inserts but would reject a query.
void check(int result, sqlite3* connection) {
    if (result != SQLITE_OK && result != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(connection));
}

/// Binds each value in turn: nothing is NULL, a `Bytes` a blob.
class Insert {
public:
    Insert(sqlite3* connection, const char* sql) : connection_(connection) {
        // A failed prepare leaves the statement null, so there is nothing to finalize when this
        // throws and the destructor is skipped.
        check(sqlite3_prepare_v2(connection, sql, -1, &statement_, nullptr), connection);
    }
    ~Insert() { sqlite3_finalize(statement_); }

    Insert& integer(std::optional<std::int64_t> value) {
        // SQLite numbers parameters from 1, hence the increment before use. Both branches advance
        // it: an absent value still takes its place, and the calls must follow the order of the
        // question marks.
        value ? sqlite3_bind_int64(statement_, ++parameter_, *value) : sqlite3_bind_null(statement_, ++parameter_);
        return *this;
    }
    Insert& real(std::optional<double> value) {
        value ? sqlite3_bind_double(statement_, ++parameter_, *value) : sqlite3_bind_null(statement_, ++parameter_);
        return *this;
    }
    Insert& text(const std::optional<std::string>& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the bind, so the string need not
        // outlive the call.
        value ? sqlite3_bind_text(statement_, ++parameter_, value->data(), static_cast<int>(value->size()),
                                  SQLITE_TRANSIENT)
              : sqlite3_bind_null(statement_, ++parameter_);
        return *this;
    }
    Insert& blob(const std::optional<Bytes>& value) {
        // The zero-length blob is bound as such and stays apart from NULL.
        value ? sqlite3_bind_blob(statement_, ++parameter_, value->data(), static_cast<int>(value->size()),
                                  SQLITE_TRANSIENT)
              : sqlite3_bind_null(statement_, ++parameter_);
        return *this;
    }
    void run() { check(sqlite3_step(statement_), connection_); }

private:
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    int parameter_ = 0;
};

}  // namespace

PasteSource::PasteSource(const std::filesystem::path& file) {
    check(sqlite3_open(file.c_str(), &connection_), connection_);
    execute(kSchema);
}

PasteSource::~PasteSource() {
    // SQLite refuses to close while statements are open. Each Insert is a temporary that finalizes
    // its own at the end of the expression, but a test that prepares one through connection() must
    // finalize it first.
    sqlite3_close(connection_);
}

void PasteSource::execute(const std::string& sql) {
    // Runs several statements in one call, as the schema needs, and stops at the first error.
    // Result rows are dropped because there is no callback.
    check(sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr), connection_);
}

void PasteSource::add(const List& list) {
    std::optional<std::int64_t> metadata;
    // Presence counts, not the value: index 0 still gets a metadata row, and no index leaves
    // ZMETADATA NULL.
    if (list.index) {
        metadata = ++nextPK_;
        Insert(connection_, "INSERT INTO ZLISTMETADATAENTITY (Z_PK, ZLIST, ZINDEX) VALUES (?, NULL, ?);")
            .integer(metadata)
            .integer(list.index)
            .run();
    }
    Insert(connection_,
           "INSERT INTO ZLISTENTITY (Z_PK, ZRAWTYPE, ZMETADATA, ZIDENTIFIER, ZNAME, ZRAWATTRIBUTES, ZCREATEDAT) "
           "VALUES (?, ?, ?, ?, ?, ?, ?);")
        .integer(list.pk)
        .integer(list.rawType)
        .integer(metadata)
        .text(list.identifier)
        .text(list.name)
        .blob(list.attributes)
        .real(list.createdAt)
        .run();
}

void PasteSource::add(const Item& item) {
    std::optional<std::int64_t> data, application;
    // This data row leaves ZITEM NULL and is reached only through the item's ZDATA. A present but
    // empty payload still gets a row.
    if (item.pasteboard) {
        data = ++nextPK_;
        Insert(connection_, "INSERT INTO ZITEMDATAENTITY (Z_PK, ZRAWPASTEBOARDITEMS) VALUES (?, ?);")
            .integer(data)
            .blob(item.pasteboard)
            .run();
    }
    // Either field is enough, and the other is stored as NULL. If a list with an index took key
    // 1001, an item with a payload and an app name gets 1002 for its data and 1003 here.
    if (item.appName || item.bundleID) {
        application = ++nextPK_;
        Insert(connection_, "INSERT INTO ZAPPLICATIONENTITY (Z_PK, ZNAME, ZBUNDLEIDENTIFIER) VALUES (?, ?, ?);")
            .integer(application)
            .text(item.appName)
            .text(item.bundleID)
            .run();
    }
    // Ten binds fill eleven columns, since ZRAWTYPE is the literal 0.
    Insert(connection_,
           "INSERT INTO ZITEMENTITY (Z_PK, ZLIST, ZRAWTYPE, ZDISPLAYORDERINPINBOARD, ZDATA, ZSOURCEAPPLICATION, "
           "ZCREATEDAT, ZTIMESTAMP, ZIDENTIFIER, ZTITLE, ZRAWPREVIEW) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?);")
        .integer(item.pk)
        .integer(item.list)
        .integer(item.order)
        .integer(data)
        .integer(application)
        .real(item.createdAt)
        .real(item.timestamp)
        .text(item.identifier)
        .text(item.title)
        .blob(item.preview)
        .run();
}

void PasteSource::addDataRow(std::int64_t itemPK, const Bytes& pasteboard) {
    // Links by ZITEM and leaves the item's ZDATA alone, so an item added with a payload then has
    // two data rows, one found from each side.
    Insert(connection_, "INSERT INTO ZITEMDATAENTITY (Z_PK, ZITEM, ZRAWPASTEBOARDITEMS) VALUES (?, ?, ?);")
        .integer(++nextPK_)
        .integer(itemPK)
        .blob(pasteboard)
        .run();
}

Bytes pasteboardEntries(const std::vector<std::map<std::string, Bytes>>& entries) {
    Json array = Json::array();
    for (const auto& entry : entries) {
        Json data = Json::object();
        std::vector<std::string> types;
        // The map iterates in key order, so the types come out sorted, whatever order the test
        // wrote them in.
        for (const auto& [type, bytes] : entry) {
            data[type] = base64Encoded(bytes);
            types.push_back(type);
        }
        array.push_back({{"types", types}, {"dataByType", data}});
    }
    return writeJson(array);
}

Bytes deflated(std::string_view bytes) {
    z_stream stream{};
    // Negative window bits select a raw stream with no zlib header or checksum.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings made by deflateInit2, so it is asked for afterwards. It
    // leaves room for the single Z_FINISH call to write everything, and the resize below cuts the
    // buffer to the bytes written.
    Bytes output(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

}  // namespace quellio
