/*
 * Translates clips to and from rows of `clip_items`, and builds the SQL for both directions from
 * one column list. Reading goes from `select` through a stepped statement to `decode`, which
 * throws on a malformed value, so one bad row fails the whole load. Writing goes through `Writer`,
 * whose single upsert statement is bound anew for each clip. The column list, the `Column`
 * positions and the order of the bound values must stay in step, since values are matched by
 * position alone.
 */
#include "TovrelCore/Store/ClipRows.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio::ClipRows {
namespace {

/// The positions of `kColumns`.
enum Column {
    // Must follow `kColumns` entry by entry; a new column needs the same place in both, and in the
    // values bound by `upsert`.
    kID,
    kKind,
    kPlainText,
    kRTFData,
    kHTMLString,
    kURLString,
    kFilePaths,
    kImageFilename,
    kImageWidth,
    kImageHeight,
    kOCRText,
    kHexColor,
    kCustomTitle,
    kSourceAppName,
    kSourceAppBundleID,
    kDeviceName,
    kCreatedAt,
    kPinboardID,
    kPinboardOrder,
    kContentHash,
};

// Nearly every clip has no paths, and a long history loads faster without the JSON parser.
constexpr std::string_view kNoFilePaths = "[]";

[[noreturn]] void failBadRow() {
    throw TovrelStoreError::statementFailed("Corrupted or unsupported row in clip_items");
}

// Turns a missing or unparsable value into the bad-row error, so the decoders can unwrap each
// optional in place.
template <typename Value>
Value required(std::optional<Value> value) {
    if (!value) failBadRow();
    return std::move(*value);
}

std::optional<Uuid> decodeID(const Statement& row, Column column) {
    const std::optional<std::string> text = row.text(column);
    // Null and malformed differ: a null column gives no id, while text that is not a UUID throws.
    // That lets the optional pinboard id share this code with the mandatory id.
    return text ? std::optional(required(Uuid::parse(*text))) : std::nullopt;
}

std::vector<FilePath> decodeFilePaths(const Statement& row) {
    const std::string json = required(row.text(kFilePaths));
    if (json == kNoFilePaths) return {};
    try {
        const Json paths = parseJson(json);
        return pathsFromStoredTexts(JsonReader(paths).strings());
    } catch (const JsonError&) {
        // Rethrown as a store error, so callers see the same failure for bad JSON as for any other
        // bad column.
        failBadRow();
    }
}

std::optional<PixelSize> decodeImageSize(const Statement& row) {
    const std::optional<std::int64_t> width = row.integer(kImageWidth);
    const std::optional<std::int64_t> height = row.integer(kImageHeight);
    // Both null means no image size. With only one null, `required` throws below instead of a
    // half-known size being returned.
    if (!width && !height) return std::nullopt;
    const PixelSize size{.width = required(width), .height = required(height)};
    if (!size.isStorable()) failBadRow();
    return size;
}

std::optional<std::int64_t> decodePinboardOrder(const Statement& row) {
    const std::optional<std::int64_t> order = row.integer(kPinboardOrder);
    // The column is read as 64 bits but must fit 32: 2147483647 passes and 2147483648 throws.
    if (order && !std::in_range<std::int32_t>(*order)) failBadRow();
    return order;
}

std::string upsertSQL() {
    std::vector<std::string> assignments;
    for (const std::string_view column : kColumns) {
        // The id is the conflict key and is the same on both sides, so it needs no assignment.
        // `excluded` is SQLite's name for the row that was to be inserted.
        if (column != kColumns[kID]) assignments.push_back(text::concat(column, " = excluded.", column));
    }
    const std::vector<std::string_view> parameters(kColumns.size(), "?");
    // The conflict clause needs a unique or primary key on `id`. An existing row is updated in
    // place rather than deleted and inserted again.
    return text::concat("INSERT INTO clip_items (", text::joined(kColumns, ", "), ") VALUES (",
                        text::joined(parameters, ", "), ") ON CONFLICT(id) DO UPDATE SET ",
                        text::joined(assignments, ", "), ";");
}

}  // namespace

std::string select(std::string_view clauses, bool includeRichPayloads) {
    auto columns = kColumns;
    // Selecting NULL keeps the column positions, so `decode` works unchanged and leaves both
    // payloads unset. Do not pass such a clip to `Writer::upsert`: it assigns every column and
    // would erase the stored payloads.
    if (!includeRichPayloads) columns[kRTFData] = columns[kHTMLString] = "NULL";
    return text::concat("SELECT ", text::joined(columns, ", "), " FROM clip_items ", clauses, ";");
}

ClipItem decode(const Statement& row) {
    // The mandatory columns go through `required`; the plain `text` and `blob` reads pass a null
    // on as an absent value.
    return {.id = required(decodeID(row, kID)),
            .kind = required(clipKindFromRawValue(required(row.text(kKind)))),
            .plainText = required(row.text(kPlainText)),
            .rtfData = row.blob(kRTFData),
            .htmlString = row.text(kHTMLString),
            .urlString = row.text(kURLString),
            .filePaths = decodeFilePaths(row),
            .imageFilename = row.text(kImageFilename),
            .imageSize = decodeImageSize(row),
            .ocrText = row.text(kOCRText),
            .hexColor = row.text(kHexColor),
            .customTitle = row.text(kCustomTitle),
            .sourceAppName = required(row.text(kSourceAppName)),
            .sourceAppBundleID = row.text(kSourceAppBundleID),
            .deviceName = required(row.text(kDeviceName)),
            .createdAt = Date{required(row.real(kCreatedAt))},
            .pinboardID = decodeID(row, kPinboardID),
            .pinboardOrder = decodePinboardOrder(row),
            .contentHash = required(row.text(kContentHash))};
}

std::vector<ClipItem> decodeAll(Statement rows) {
    std::vector<ClipItem> items;
    while (rows.step()) items.push_back(decode(rows));
    return items;
}

std::optional<ClipItem> decodeFirst(Statement rows) {
    return rows.step() ? std::optional(decode(rows)) : std::nullopt;
}

std::int64_t nextPinboardOrder(Database& database, Uuid pinboardID) {
    const char* sql = "SELECT MAX(pinboard_order) FROM clip_items WHERE pinboard_id = ?;";
    // MAX over no rows is NULL, so an empty pinboard starts at -1 + 1 = 0. If the highest order is
    // 4, the next is 5. Gaps left by removed clips are not filled.
    return database.queryInteger(sql, pinboardID).value_or(-1) + 1;
}

void remove(Database& database, Uuid id) {
    database.run("DELETE FROM clip_items WHERE id = ?;", id);
}

void removeAll(Database& database, std::span<const Uuid> ids) {
    if (ids.empty()) return;
    // Both paths below must drop this table again, or the next call on the same connection could
    // not create it.
    database.execute("CREATE TEMP TABLE removed_clip_ids (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;");
    {
        // Repeated ids are ignored instead of breaking the primary key. The enclosing block ends
        // the statement's life before the table is dropped.
        Statement insert = database.prepare("INSERT OR IGNORE INTO temp.removed_clip_ids (id) VALUES (?);");
        for (const Uuid id : ids) insert.bind(id).run();
    }
    const std::int64_t total = database.queryInteger("SELECT count(*) FROM main.clip_items;").value_or(0);
    // Chooses the quicker path; the rows that remain are the same either way. With 10 rows, 4 ids
    // give 8 < 10 and are deleted directly, while 5 ids give 10 and take the rebuild. Repeated and
    // unknown ids count too, which affects only the choice.
    if (static_cast<std::int64_t>(ids.size()) * 2 < total) {
        database.execute(
            "DELETE FROM main.clip_items WHERE id IN (SELECT id FROM temp.removed_clip_ids); "
            "DROP TABLE temp.removed_clip_ids;");
        return;
    }
    // Most of the table goes, as when an import is undone: setting aside the few that stay and emptying the table
    // whole is many times quicker than removing the others one by one, unless foreign keys are checked.
    database.execute(
        "CREATE TEMP TABLE kept_clips AS SELECT * FROM main.clip_items "
        "WHERE id NOT IN (SELECT id FROM temp.removed_clip_ids); "
        "DELETE FROM main.clip_items; "
        "INSERT INTO main.clip_items SELECT * FROM temp.kept_clips; "
        "DROP TABLE temp.kept_clips; DROP TABLE temp.removed_clip_ids;");
}

Writer::Writer(Database& database) : statement_(database.prepare(upsertSQL())) {}

void Writer::upsert(const ClipItem& item) {
    const std::optional<PixelSize>& size = item.imageSize;
    // The values follow the order of `Column`, one for each placeholder. Width and height come
    // from the same optional, so they are null together, as `decodeImageSize` demands.
    statement_.bind(item.id, rawValue(item.kind), item.plainText,
                    item.rtfData ? std::optional(Blob{*item.rtfData}) : std::nullopt, item.htmlString, item.urlString,
                    writeJson(storedTexts(item.filePaths)), item.imageFilename,
                    size ? std::optional(size->width) : std::nullopt, size ? std::optional(size->height) : std::nullopt,
                    item.ocrText, item.hexColor, item.customTitle, item.sourceAppName, item.sourceAppBundleID,
                    item.deviceName, item.createdAt, item.pinboardID, item.pinboardOrder, item.contentHash);
    // One such row would make the whole history unreadable.
    if (size && !size->isStorable()) throw TovrelStoreError::encodingFailed("Invalid image size " + size->label());
    // Runs only after the size check, so a refused clip leaves the table unchanged.
    statement_.run();
}

}  // namespace quellio::ClipRows
