/*
 * Converts the records of a diagnostics export to JSON and back. Each record writes its own object
 * under fixed keys, a parent embeds the objects of the records it holds, and reading walks the
 * same keys through JsonReader. The key strings are repeated in both directions, so a renamed key
 * has to change in both or a written document no longer reads back. Optional values are left out
 * when empty and read back as empty when missing.
 */
#include "TovrelServices/Diagnostics/DiagnosticsBundle.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace quellio::DiagnosticsExporter {
namespace {

// An empty optional adds no key at all, so a reader meets a missing member and not a null. Zero is
// still a value: a databaseBytes of 0 is written as 0.
template <typename Value>
void putIfPresent(Json& object, const char* key, const std::optional<Value>& value) {
    if (value) object[key] = *value;
}

// The range is checked on the 64-bit number, before the cast, because narrowing first would hide
// the overflow: 2147483648 would turn into -2147483648. Both limits themselves are accepted.
std::int32_t integer32(const JsonReader& value) {
    const std::int64_t number = value.integer();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        value.fail("a 32-bit whole number");
    }
    return static_cast<std::int32_t>(number);
}

// Starts from an explicit array because a default Json is null: without it an empty vector would
// be written as null and not as [].
template <typename Record>
Json arrayOf(const std::vector<Record>& records) {
    Json array = Json::array();
    for (const Record& record : records) array.push_back(record.toJson());
    return array;
}

// Keeps the order of the array. An exception from one element leaves the function, so a list is
// read completely or not at all.
template <typename Record>
std::vector<Record> recordsOf(const JsonReader& array) {
    std::vector<Record> records;
    for (const JsonReader& element : array.elements()) records.push_back(Record::fromJson(element));
    return records;
}

}  // namespace

Json StorageSummary::toJson() const {
    // The two counts are plain members and so are written even when 0; the measurements that may
    // have failed follow one by one. The library turns a brace list into an object only while each
    // inner list is a pair that starts with a string.
    Json object = {{"itemCount", itemCount}, {"pinboardCount", pinboardCount}};
    putIfPresent(object, "databasePath", databasePath);
    putIfPresent(object, "databaseBytes", databaseBytes);
    putIfPresent(object, "walBytes", walBytes);
    putIfPresent(object, "imagesDirectoryBytes", imagesDirectoryBytes);
    putIfPresent(object, "imageFileCount", imageFileCount);
    putIfPresent(object, "schemaVersion", schemaVersion);
    return object;
}

StorageSummary StorageSummary::fromJson(const JsonReader& value) {
    StorageSummary summary{.databasePath = value.optionalString("databasePath"),
                           .databaseBytes = value.optionalInteger("databaseBytes"),
                           .walBytes = value.optionalInteger("walBytes"),
                           .imagesDirectoryBytes = value.optionalInteger("imagesDirectoryBytes"),
                           .imageFileCount = value.optionalInteger("imageFileCount"),
                           .itemCount = value.member("itemCount").integer(),
                           .pinboardCount = value.member("pinboardCount").integer()};
    // Read apart from the other optional numbers because it is narrower: it must pass the 32-bit
    // check, which can run only once the member is known to be there.
    if (const auto version = value.optionalMember("schemaVersion")) summary.schemaVersion = integer32(*version);
    return summary;
}

Json FailedHotkeySummary::toJson() const {
    return {{"role", role}, {"osStatus", osStatus}};
}

FailedHotkeySummary FailedHotkeySummary::fromJson(const JsonReader& value) {
    return {.role = value.member("role").string(), .osStatus = integer32(value.member("osStatus"))};
}

Json RuntimeStatusSummary::toJson() const {
    // The library converts a vector of strings to an array by itself, while the failed hotkeys are
    // records and need arrayOf.
    return {{"accessibilityTrusted", accessibilityTrusted},
            {"capturePaused", capturePaused},
            {"ignoreUniversalClipboard", ignoreUniversalClipboard},
            {"pasteDestination", pasteDestination},
            {"loginItemState", loginItemState},
            {"hotkeyHandlerStatus", hotkeyHandlerStatus},
            {"registeredHotkeys", registeredHotkeys},
            {"failedHotkeys", arrayOf(failedHotkeys)}};
}

RuntimeStatusSummary RuntimeStatusSummary::fromJson(const JsonReader& value) {
    // These members are read as required ones, matching toJson, which writes all of them,
    // including empty lists.
    return {.accessibilityTrusted = value.member("accessibilityTrusted").boolean(),
            .capturePaused = value.member("capturePaused").boolean(),
            .ignoreUniversalClipboard = value.member("ignoreUniversalClipboard").boolean(),
            .pasteDestination = value.member("pasteDestination").string(),
            .loginItemState = value.member("loginItemState").string(),
            .hotkeyHandlerStatus = integer32(value.member("hotkeyHandlerStatus")),
            .registeredHotkeys = value.member("registeredHotkeys").strings(),
            .failedHotkeys = recordsOf<FailedHotkeySummary>(value.member("failedHotkeys"))};
}

Json LogEntrySummary::toJson() const {
    return {{"timestamp", timestamp}, {"category", category}, {"level", level}, {"message", message}};
}

LogEntrySummary LogEntrySummary::fromJson(const JsonReader& value) {
    return {.timestamp = value.member("timestamp").string(),
            .category = value.member("category").string(),
            .level = value.member("level").string(),
            .message = value.member("message").string()};
}

Json DiagnosticsBundle::toJson() const {
    Json object = {{"schemaVersion", schemaVersion},
                   {"generatedAt", generatedAt},
                   {"appVersion", appVersion},
                   {"appBuild", appBuild},
                   {"macOSVersion", macOSVersion},
                   {"architecture", architecture},
                   {"storage", storage.toJson()},
                   {"status", status.toJson()},
                   {"metricKitDiagnostics", arrayOf(metricKitDiagnostics)}};
    // No log and an empty log stay apart: without a log the key is missing, while a log with no
    // lines gives [].
    if (recentLogs) object["recentLogs"] = arrayOf(*recentLogs);
    return object;
}

DiagnosticsBundle DiagnosticsBundle::fromJson(const JsonReader& value) {
    // The version is taken from the document and replaces the default of 1, so a document marked 2
    // keeps 2 when written again.
    DiagnosticsBundle bundle{
        .schemaVersion = value.member("schemaVersion").integer(),
        .generatedAt = value.member("generatedAt").string(),
        .appVersion = value.member("appVersion").string(),
        .appBuild = value.member("appBuild").string(),
        .macOSVersion = value.member("macOSVersion").string(),
        .architecture = value.member("architecture").string(),
        .storage = StorageSummary::fromJson(value.member("storage")),
        .status = RuntimeStatusSummary::fromJson(value.member("status")),
        .metricKitDiagnostics = recordsOf<SanitizedMetricKitReport>(value.member("metricKitDiagnostics"))};
    if (const auto logs = value.optionalMember("recentLogs")) bundle.recentLogs = recordsOf<LogEntrySummary>(*logs);
    return bundle;
}

std::string DiagnosticsBundle::encoded() const {
    return writeJson(toJson(), JsonStyle::pretty);
}

}  // namespace quellio::DiagnosticsExporter
