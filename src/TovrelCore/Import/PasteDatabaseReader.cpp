#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Import/PastePinboardImporter.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio::PastePinboardImporter {
namespace {

namespace fs = std::filesystem;

// The source's dates count from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200;
constexpr const char* kPinboardNamespace = "tovrel.import.paste.pinboard";
constexpr const char* kItemNamespace = "tovrel.import.paste.item";
constexpr std::int64_t kPinboardListType = 2;

constexpr const char* kListQuery =
    "SELECT l.Z_PK, l.ZRAWTYPE, l.ZIDENTIFIER, l.ZNAME, l.ZRAWATTRIBUTES,\n"
    "       l.ZCREATEDAT, COALESCE(m.ZINDEX, 999999)\n"
    "FROM ZLISTENTITY l\n"
    "LEFT JOIN ZLISTMETADATAENTITY m ON m.ZLIST = l.Z_PK OR l.ZMETADATA = m.Z_PK\n"
    "ORDER BY COALESCE(m.ZINDEX, 999999), l.Z_PK;";

constexpr const char* kItemQuery =
    "SELECT i.Z_PK, i.ZLIST, i.ZRAWTYPE, i.ZDISPLAYORDERINPINBOARD,\n"
    "       i.ZCREATEDAT, i.ZTIMESTAMP, i.ZIDENTIFIER, i.ZTITLE,\n"
    "       a.ZNAME, a.ZBUNDLEIDENTIFIER,\n"
    "       d.ZRAWPASTEBOARDITEMS, i.ZRAWPREVIEW\n"
    "FROM ZITEMENTITY i\n"
    "LEFT JOIN ZITEMDATAENTITY d ON d.Z_PK = i.ZDATA OR d.ZITEM = i.Z_PK\n"
    "LEFT JOIN ZAPPLICATIONENTITY a ON a.Z_PK = i.ZSOURCEAPPLICATION\n"
    "WHERE i.ZLIST IS NOT NULL\n"
    "ORDER BY i.ZLIST, COALESCE(i.ZDISPLAYORDERINPINBOARD, 999999), i.Z_PK;";

struct RawPinboardAttributes {
    std::optional<std::string> type;
    std::optional<std::int64_t> colorCode;
};

Date sourceDate(std::optional<double> secondsSince2001) {
    return secondsSince2001 ? Date{*secondsSince2001 + kSecondsFrom1970To2001} : Date::now();
}

std::optional<std::string> nonEmpty(std::optional<std::string> value) {
    return value && !value->empty() ? std::move(value) : std::nullopt;
}

std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& value) {
    return value ? nonEmpty(std::string(text::trimmed(*value))) : std::nullopt;
}

std::string keyOf(const std::optional<std::string>& identifier, std::int64_t primaryKey) {
    return identifier && !identifier->empty() ? *identifier : text::concat("pk:", primaryKey);
}

// Strict, like the source's own decoder: a member of the wrong type fails the whole record.
std::optional<RawPinboardAttributes> decodeAttributes(const std::optional<Bytes>& bytes) {
    if (!bytes) return std::nullopt;
    try {
        const Json json = parseJson(*bytes);
        const JsonReader root(json);
        const std::optional<JsonReader> colorCode = root.optionalMember("colorCode");
        return RawPinboardAttributes{.type = root.optionalString("type"),
                                     .colorCode = colorCode ? std::optional(colorCode->integer()) : std::nullopt};
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<RawPreviewPayload> decodePreview(std::string_view document) {
    try {
        const Json json = parseJson(document);
        const JsonReader root(json);
        const std::optional<JsonReader> colorCode = root.optionalMember("colorCode");
        return RawPreviewPayload{.type = root.optionalString("type"),
                                 .text = root.optionalString("text"),
                                 .url = root.optionalString("url"),
                                 .colorCode = colorCode ? std::optional(colorCode->integer()) : std::nullopt};
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<RawPasteboardItemEntry>> decodeEntries(std::string_view document) {
    try {
        const Json json = parseJson(document);
        std::vector<RawPasteboardItemEntry> entries;
        for (const JsonReader& element : JsonReader(json).elements()) {
            RawPasteboardItemEntry entry;
            if (const auto types = element.optionalMember("types")) entry.types = types->strings();
            if (const auto data = element.optionalMember("dataByType")) {
                entry.dataByType.emplace();
                for (const auto& [type, value] : data->members()) entry.dataByType->emplace(type, value.string());
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

fs::path resolvedSourcePath(const fs::path& source) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(source.c_str(), nullptr), std::free);
    if (real) return real.get();
    std::error_code ignored;
    fs::path resolved = fs::weakly_canonical(source, ignored);
    return resolved.empty() ? source : resolved;
}

std::string percentEncodedPath(std::string_view path) {
    constexpr std::string_view kAllowedMarks = "-._~!$&'()*+,;=:@/";
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || kAllowedMarks.find(static_cast<char>(c)) != std::string_view::npos) {
            encoded += static_cast<char>(c);
        } else {
            encoded.append({'%', kHexDigits[c >> 4], kHexDigits[c & 0xF]});
        }
    }
    return encoded;
}

/// Read-only, and immutable unless a log beside the file holds rows that the database alone lacks.
std::string sourceURI(const fs::path& path) {
    struct stat status {};
    const bool hasLog = ::stat((path.native() + "-wal").c_str(), &status) == 0 && status.st_size > 0;
    return "file:" + percentEncodedPath(path.native()) + (hasLog ? "?mode=ro" : "?mode=ro&immutable=1");
}

Database openSource(const fs::path& path) {
    try {
        return Database(sourceURI(path), Database::Access::readOnlyURI);
    } catch (const TovrelStoreError& error) {
        throw PasteImportError(PasteImportError::Kind::openFailed, error.detail());
    }
}

/// Runs one pass of rows, turning the database's failures into `queryFailed`.
template <typename Visit>
void eachRow(Database& database, const char* query, Visit visit) {
    try {
        for (Statement rows = database.prepare(query); rows.step();) visit(rows);
    } catch (const PasteImportError&) {
        throw;
    } catch (const TovrelStoreError& error) {
        throw PasteImportError(PasteImportError::Kind::queryFailed, error.detail());
    }
}

class Reader {
public:
    Reader(const fs::path& path, const ImageDecoder& decodeImage)
        : externalDataDir_(path.parent_path() / ".db_SUPPORT" / "_EXTERNAL_DATA"), decodeImage_(decodeImage) {}

    void readPinboards(Database& database) {
        std::set<std::int64_t> seen;
        eachRow(database, kListQuery, [&](const Statement& row) {
            const std::int64_t primaryKey = row.integer(0).value_or(0);
            if (!seen.insert(primaryKey).second) return;
            const std::optional<RawPinboardAttributes> attributes = decodeAttributes(row.blob(4));
            const std::optional<std::string> type = attributes ? attributes->type : std::nullopt;
            const bool isPinboard = type != "clipboard" && (row.integer(1) == kPinboardListType || type == "pinboard");
            if (!isPinboard) return;

            const std::optional<std::int64_t> colorCode = attributes ? attributes->colorCode : std::nullopt;
            Pinboard pinboard{.id = deterministicUUID(kPinboardNamespace, keyOf(row.text(2), primaryKey)),
                              .name = trimmedNonEmpty(row.text(3)).value_or("Imported Pinboard"),
                              .color = colorCode ? nearestPinboardColor(*colorCode) : PinboardColor::indigo,
                              .sortOrder = static_cast<std::int64_t>(data_.pinboards.size()),
                              .createdAt = sourceDate(row.real(5))};
            pinboardIDs_.emplace(primaryKey, pinboard.id);
            data_.pinboards.push_back(std::move(pinboard));
        });
    }

    void readItems(Database& database) {
        std::set<std::int64_t> seen;
        eachRow(database, kItemQuery, [&](const Statement& row) {
            const std::int64_t primaryKey = row.integer(0).value_or(0);
            if (!seen.insert(primaryKey).second) return;
            ++data_.itemsFound;
            readItem(row, primaryKey);
        });
    }

    ExtractedData finish() && { return std::move(data_); }

private:
    void readItem(const Statement& row, std::int64_t primaryKey) {
        const auto pinboard = pinboardIDs_.find(row.integer(1).value_or(-1));
        if (pinboard == pinboardIDs_.end()) return recordSkip("orphan_pinboard");

        const std::optional<double> createdAt = row.real(4) ? row.real(4) : row.real(5);
        const Uuid id = deterministicUUID(kItemNamespace, keyOf(row.text(6), primaryKey));

        std::optional<RawPreviewPayload> preview;
        if (const std::optional<Bytes> stored = row.blob(11)) {
            const auto decoded = decodePayloadBytes(*stored, externalDataDir_);
            if (const Bytes* document = std::get_if<Bytes>(&decoded)) preview = decodePreview(*document);
        }

        std::vector<RawPasteboardItemEntry> entries;
        if (const std::optional<Bytes> stored = row.blob(10)) {
            const auto decoded = decodePayloadBytes(*stored, externalDataDir_);
            if (const auto* failure = std::get_if<BlobDecodeFailure>(&decoded)) {
                return recordSkip(std::string(skipReason(*failure)));
            }
            std::optional<std::vector<RawPasteboardItemEntry>> parsed = decodeEntries(std::get<Bytes>(decoded));
            if (!parsed) return recordSkip("unreadable_payload_json");
            entries = std::move(*parsed);
        }

        std::size_t& builtCount = builtPerPinboard_[pinboard->second];
        std::optional<BuiltItem> built =
            buildClipItem(id, entries, preview, trimmedNonEmpty(row.text(7)),
                          nonEmpty(row.text(8)).value_or("Paste Import"), nonEmpty(row.text(9)), sourceDate(createdAt),
                          pinboard->second, static_cast<std::int64_t>(builtCount), decodeImage_);
        if (!built) return recordSkip("empty_or_unsupported_payload");

        ++builtCount;
        if (built->imageFilename && built->imageBytes) data_.imageAssets[*built->imageFilename] = *built->imageBytes;
        data_.items.push_back(std::move(built->item));
    }

    void recordSkip(const std::string& reason) {
        ++data_.itemsSkipped;
        ++data_.skipReasons[reason];
    }

    fs::path externalDataDir_;
    const ImageDecoder& decodeImage_;
    std::map<std::int64_t, Uuid> pinboardIDs_;
    std::map<Uuid, std::size_t> builtPerPinboard_;
    ExtractedData data_;
};

}  // namespace

ExtractedData readPinboardsAndItems(const fs::path& source, const ImageDecoder& decodeImage) {
    const fs::path path = resolvedSourcePath(source);
    Database database = openSource(path);
    Reader reader(path, decodeImage);
    reader.readPinboards(database);
    reader.readItems(database);
    return std::move(reader).finish();
}

}  // namespace quellio::PastePinboardImporter
