/*
 * Converts a report to JSON text and back. Writing goes from encoded through toJson to the entry
 * and frame helpers, and reading goes from decoded through fromJson to their counterparts. The two
 * directions share no table of keys, so a field that is added or renamed must be changed in both.
 * Optional fields are left out when absent, while required ones make the whole report unreadable
 * when missing.
 */
#include "TovrelServices/Diagnostics/SanitizedMetricKitReport.h"

#include <nlohmann/json.hpp>

namespace quellio {
namespace {

using Report = SanitizedMetricKitReport;

// Each frame adds an object and its array of nested frames below the six levels that lead to a root frame.
constexpr int kMaxReportNesting = 8 + 2 * Report::kMaxFrameDepth;

// Leaves the key out instead of writing null, so an absent value stays distinct from zero or an
// empty text, which are both written.
template <typename Value>
void putIfPresent(Json& object, const char* key, const std::optional<Value>& value) {
    if (value) object[key] = *value;
}

// Calls itself once per nested frame, so the depth of the call stack follows the depth of the
// frame tree.
Json frameJson(const Report::Frame& frame) {
    Json object = {{"binary", frame.binary}};
    putIfPresent(object, "binaryUUID", frame.binaryUUID);
    putIfPresent(object, "offsetIntoBinaryTextSegment", frame.offsetIntoBinaryTextSegment);
    // Tests for presence, not for content: a list that is present but empty is written as an empty
    // array, and frameFrom restores it as such.
    if (frame.subFrames) {
        Json nested = Json::array();
        for (const Report::Frame& subFrame : *frame.subFrames) nested.push_back(frameJson(subFrame));
        object["subFrames"] = std::move(nested);
    }
    return object;
}

// The category and the call stacks are written even when empty, because entryFrom requires both
// keys.
Json entryJson(const Report::DiagnosticEntry& entry) {
    Json stacks = Json::array();
    for (const Report::CallStack& stack : entry.callStacks) {
        Json frames = Json::array();
        for (const Report::Frame& frame : stack.frames) frames.push_back(frameJson(frame));
        stacks.push_back({{"threadAttributed", stack.threadAttributed}, {"frames", std::move(frames)}});
    }
    Json object = {{"category", entry.category}, {"callStacks", std::move(stacks)}};
    putIfPresent(object, "applicationVersion", entry.applicationVersion);
    putIfPresent(object, "appBuildVersion", entry.appBuildVersion);
    putIfPresent(object, "osVersion", entry.osVersion);
    putIfPresent(object, "platformArchitecture", entry.platformArchitecture);
    putIfPresent(object, "signal", entry.signal);
    putIfPresent(object, "exceptionType", entry.exceptionType);
    putIfPresent(object, "exceptionCode", entry.exceptionCode);
    putIfPresent(object, "exceptionClassName", entry.exceptionClassName);
    putIfPresent(object, "hangDuration", entry.hangDuration);
    putIfPresent(object, "totalCPUTime", entry.totalCPUTime);
    putIfPresent(object, "totalWritesCaused", entry.totalWritesCaused);
    return object;
}

// Mirror of frameJson. Its recursion has no limit of its own: decoded bounds it through the
// parser, and a caller that uses fromJson directly has to bound the nesting of its value itself.
Report::Frame frameFrom(const JsonReader& object) {
    Report::Frame frame{.binary = object.member("binary").string(),
                        .binaryUUID = object.optionalString("binaryUUID"),
                        .offsetIntoBinaryTextSegment = object.optionalInteger("offsetIntoBinaryTextSegment")};
    if (const auto nested = object.optionalMember("subFrames")) {
        // Created before the loop, so that an empty array comes back as a present, empty list and
        // the report compares equal to the one that was written.
        frame.subFrames.emplace();
        for (const JsonReader& element : nested->elements()) frame.subFrames->push_back(frameFrom(element));
    }
    return frame;
}

// The signal, exception type and exception code are integers, while the hang duration, CPU time
// and writes are texts. Changing the type of one would make files already stored fail to decode.
// Designated initialisers must follow the order in which the struct declares its fields.
Report::DiagnosticEntry entryFrom(const JsonReader& object) {
    Report::DiagnosticEntry entry{.category = object.member("category").string(),
                                  .applicationVersion = object.optionalString("applicationVersion"),
                                  .appBuildVersion = object.optionalString("appBuildVersion"),
                                  .osVersion = object.optionalString("osVersion"),
                                  .platformArchitecture = object.optionalString("platformArchitecture"),
                                  .signal = object.optionalInteger("signal"),
                                  .exceptionType = object.optionalInteger("exceptionType"),
                                  .exceptionCode = object.optionalInteger("exceptionCode"),
                                  .exceptionClassName = object.optionalString("exceptionClassName"),
                                  .hangDuration = object.optionalString("hangDuration"),
                                  .totalCPUTime = object.optionalString("totalCPUTime"),
                                  .totalWritesCaused = object.optionalString("totalWritesCaused")};
    for (const JsonReader& stack : object.member("callStacks").elements()) {
        // The attribution flag is required for each stack, although the struct has a default for
        // it.
        Report::CallStack callStack{.threadAttributed = stack.member("threadAttributed").boolean()};
        for (const JsonReader& frame : stack.member("frames").elements()) callStack.frames.push_back(frameFrom(frame));
        entry.callStacks.push_back(std::move(callStack));
    }
    return entry;
}

}  // namespace

Json Report::toJson() const {
    Json list = Json::array();
    for (const DiagnosticEntry& entry : entries) list.push_back(entryJson(entry));
    // An empty entry list is still written as an array, since fromJson requires the key.
    Json object = {{"schemaVersion", schemaVersion}, {"recordedAt", recordedAt}, {"entries", std::move(list)}};
    putIfPresent(object, "timeStampBegin", timeStampBegin);
    putIfPresent(object, "timeStampEnd", timeStampEnd);
    return object;
}

Report Report::fromJson(const JsonReader& value) {
    // The schema version is taken as it stands in the text, so writing the report again keeps that
    // number.
    Report report{.schemaVersion = value.member("schemaVersion").integer(),
                  .recordedAt = value.member("recordedAt").string(),
                  .timeStampBegin = value.optionalString("timeStampBegin"),
                  .timeStampEnd = value.optionalString("timeStampEnd")};
    for (const JsonReader& entry : value.member("entries").elements()) report.entries.push_back(entryFrom(entry));
    return report;
}

std::string Report::encoded() const {
    return writeJson(toJson(), JsonStyle::pretty);
}

// Both malformed text and well-formed JSON of the wrong shape end in the same empty result, which
// lets loadSanitizedReports skip one bad file and go on with the next.
std::optional<Report> Report::decoded(std::string_view text) {
    try {
        // The limit comes to 8 + 2 * 128 = 264 levels. Parsing fails beyond it, before frameFrom
        // could recurse that deep.
        const Json value = parseJson(text, kMaxReportNesting);
        return fromJson(JsonReader(value));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace quellio
