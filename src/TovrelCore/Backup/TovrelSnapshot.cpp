/*
 * Turns a whole history into a JSON document and back. The encoders and decoders must agree on
 * each key and on which keys may be absent: toJson leaves out optional values that are not set,
 * and decodeOptional reads a missing key as nullopt. The decoders in snapshotCoding take one
 * element at a time, so fromJson and a reader that streams the document can share them.
 */
#include "TovrelCore/Backup/TovrelSnapshot.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <type_traits>

#include "TovrelCore/Base/Json.h"

namespace quellio {
namespace {

Json encodePixelSize(PixelSize size) {
    return {{"width", size.width}, {"height", size.height}};
}

// The eight members set at once are those that decodeClip requires. The rest are written only when
// set, so an optional that holds an empty string is still written, as "", and stays distinct from
// one that is absent.
Json encodeClip(const ClipItem& item) {
    Json object = {{"id", item.id.string()},
                   {"kind", rawValue(item.kind)},
                   {"plainText", item.plainText},
                   {"filePaths", storedTexts(item.filePaths)},
                   {"sourceAppName", item.sourceAppName},
                   {"deviceName", item.deviceName},
                   {"createdAt", item.createdAt.iso8601()},
                   {"contentHash", item.contentHash}};
    // JSON strings hold text, so raw bytes go in as base64.
    if (item.rtfData) object["rtfData"] = base64Encoded(*item.rtfData);
    if (item.htmlString) object["htmlString"] = *item.htmlString;
    if (item.urlString) object["urlString"] = *item.urlString;
    if (item.imageFilename) object["imageFilename"] = *item.imageFilename;
    if (item.imageSize) object["imageSize"] = encodePixelSize(*item.imageSize);
    if (item.ocrText) object["ocrText"] = *item.ocrText;
    if (item.hexColor) object["hexColor"] = *item.hexColor;
    if (item.customTitle) object["customTitle"] = *item.customTitle;
    if (item.sourceAppBundleID) object["sourceAppBundleID"] = *item.sourceAppBundleID;
    if (item.pinboardID) object["pinboardID"] = item.pinboardID->string();
    if (item.pinboardOrder) object["pinboardOrder"] = *item.pinboardOrder;
    return object;
}

Json encodePinboard(const Pinboard& pinboard) {
    return {{"id", pinboard.id.string()},
            {"name", pinboard.name},
            {"color", rawValue(pinboard.color)},
            {"sortOrder", pinboard.sortOrder},
            {"createdAt", pinboard.createdAt.iso8601()}};
}

// std::invoke lets `decode` be either a member function such as &JsonReader::base64 or a free
// function such as decodePixelSize. It should return a plain value: std::optional around another
// optional deduces that same type and does not nest.
template <typename Decode>
auto decodeOptional(const JsonReader& object, std::string_view key, Decode decode) {
    const std::optional<JsonReader> value = object.optionalMember(key);
    return value ? std::optional(std::invoke(decode, *value)) : std::nullopt;
}

// The size as a whole may be missing from a clip, but once it is there both members are required.
PixelSize decodePixelSize(const JsonReader& object) {
    return {.width = object.member("width").integer(), .height = object.member("height").integer()};
}

}  // namespace

namespace snapshotCoding {

// Matches what toJson writes, which has no fractions: a time ending in "10:00:00Z" passes, one
// ending in "10:00:00.250Z" is refused at the point.
Date decodeDate(const JsonReader& value) {
    if (value.string().find('.') != std::string::npos) value.fail("a date in whole seconds");
    return value.iso8601();
}

// Designated initializers must keep the order in which ClipItem declares its fields, and they are
// evaluated in that order, so the first bad member in this list is the one reported. Whether
// `pinboardID` and `imageFilename` lead anywhere is not judged here.
ClipItem decodeClip(const JsonReader& object) {
    return {.id = object.member("id").uuid(),
            .kind = object.member("kind").parsed(clipKindFromRawValue, "a kind of clip"),
            .plainText = object.member("plainText").string(),
            .rtfData = decodeOptional(object, "rtfData", &JsonReader::base64),
            .htmlString = object.optionalString("htmlString"),
            .urlString = object.optionalString("urlString"),
            .filePaths = pathsFromStoredTexts(object.member("filePaths").strings()),
            .imageFilename = object.optionalString("imageFilename"),
            .imageSize = decodeOptional(object, "imageSize", decodePixelSize),
            .ocrText = object.optionalString("ocrText"),
            .hexColor = object.optionalString("hexColor"),
            .customTitle = object.optionalString("customTitle"),
            .sourceAppName = object.member("sourceAppName").string(),
            .sourceAppBundleID = object.optionalString("sourceAppBundleID"),
            .deviceName = object.member("deviceName").string(),
            .createdAt = decodeDate(object.member("createdAt")),
            .pinboardID = decodeOptional(object, "pinboardID", &JsonReader::uuid),
            .pinboardOrder = decodeOptional(object, "pinboardOrder", &JsonReader::integer),
            .contentHash = object.member("contentHash").string()};
}

// All five members are required; a pinboard has no optional ones.
Pinboard decodePinboard(const JsonReader& object) {
    return {.id = object.member("id").uuid(),
            .name = object.member("name").string(),
            .color = object.member("color").parsed(pinboardColorFromRawValue, "a pinboard color"),
            .sortOrder = object.member("sortOrder").integer(),
            .createdAt = decodeDate(object.member("createdAt"))};
}

}  // namespace snapshotCoding

std::string TovrelSnapshot::toJson() const {
    // The containers are set even when nothing goes into them: an empty history still writes
    // "items" and "pinboards" as empty arrays, and fromJson fails without those two keys.
    Json document = {{"exportedAt", exportedAt.iso8601()},
                     {"imageAssets", Json::object()},
                     {"items", Json::array()},
                     {"pinboards", Json::array()}};
    // Base64 makes four characters of three bytes, so 3 MB of images take 4 MB of the document,
    // which is built in memory as a whole.
    for (const auto& [name, bytes] : imageAssets) document["imageAssets"][name] = base64Encoded(bytes);
    for (const ClipItem& item : items) document["items"].push_back(encodeClip(item));
    for (const Pinboard& pinboard : pinboards) document["pinboards"].push_back(encodePinboard(pinboard));
    return writeJson(document, JsonStyle::pretty);
}

TovrelSnapshot TovrelSnapshot::fromJson(std::string_view document) {
    using namespace snapshotCoding;
    const Json json = parseJson(document);
    const JsonReader root(json);
    TovrelSnapshot snapshot{.exportedAt = decodeDate(root.member("exportedAt"))};
    for (const JsonReader& item : root.member("items").elements()) snapshot.items.push_back(decodeClip(item));
    for (const JsonReader& pinboard : root.member("pinboards").elements()) {
        snapshot.pinboards.push_back(decodePinboard(pinboard));
    }
    // Unlike the two lists above, the images may be missing; the map then stays empty.
    if (const std::optional<JsonReader> assets = root.optionalMember("imageAssets")) {
        for (const auto& [name, bytes] : assets->members()) snapshot.imageAssets[name] = bytes.base64();
    }
    return snapshot;
}

}  // namespace quellio
