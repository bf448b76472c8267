/*
 * Turns the JSON text of a diagnostic payload into a report that holds only checked values. Four
 * lists of diagnostics are walked in a fixed order, each object becomes one entry, and its call
 * stacks are rebuilt frame by frame. Values are copied member by member into new records, so a
 * member nobody asks for is dropped. A text or number that fails its check leaves just its own
 * field empty. The helpers pass pointers into the parsed document, which has to stay alive and
 * unchanged until the report is built.
 */
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Pattern.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"

// Every text of a payload survives only through a strict pattern or a fixed list, and binary names only when they
// are ours or the platform's: a path, a user name or another program's name never reaches a report.

namespace quellio {
namespace {

using Report = SanitizedMetricKitReport;

// Limits the texts checked by a pattern. Those checked against a list need no limit, as they must
// equal one of its entries.
constexpr std::size_t kMaxTextCharacters = 48;
constexpr std::string_view kOwnBinary = "Quellio";
constexpr std::string_view kRedactedBinary = "<redacted>";

constexpr auto kAllowedArchitectures = std::to_array<std::string_view>({"arm64", "arm64e", "x86_64"});

// What an uncaught C++ exception names; the program's own error types are not among them.
constexpr auto kAllowedExceptionClasses = std::to_array<std::string_view>(
    {"std::exception", "std::bad_alloc", "std::bad_cast", "std::bad_variant_access", "std::logic_error",
     "std::invalid_argument", "std::out_of_range", "std::runtime_error", "std::system_error"});

// The libraries of the platform that Quellio loads on Debian 12, by the names they are mapped under.
constexpr auto kSystemBinaries = std::to_array<std::string_view>(
    {"ld-linux-x86-64.so.2", "libc.so.6",        "libm.so.6",          "libstdc++.so.6",
     "libgcc_s.so.1",        "libQt6Core.so.6",  "libQt6Gui.so.6",     "libQt6Widgets.so.6",
     "libQt6Network.so.6",   "libQt6DBus.so.6",  "libQt6Svg.so.6",     "libQt6XcbQpa.so.6",
     "libqxcb.so",           "libxcb.so.1",      "libxcb-xfixes.so.0", "libxcb-xtest.so.0",
     "libxcb-xinput.so.0",   "libxcb-res.so.0",  "libxcb-ewmh.so.2",   "libxcb-shape.so.0",
     "libxcb-randr.so.0",    "libxcb-xkb.so.1",  "libxkbcommon.so.0",  "libxkbcommon-x11.so.0",
     "libX11.so.6",          "libdbus-1.so.3",   "libglib-2.0.so.0",   "libsqlite3.so.0",
     "libicuuc.so.72",       "libicui18n.so.72", "libicudata.so.72",   "libcrypto.so.3",
     "libssl.so.3",          "libz.so.1",        "libtesseract.so.5",  "liblept.so.5",
     "libpng16.so.16",       "libjpeg.so.62",    "libfreetype.so.6",   "libfontconfig.so.1",
     "libharfbuzz.so.0",     "linux-vdso.so.1"});

const Pattern& timePattern() {
    // Checks the shape and not the calendar, so a month of 99 passes. The fraction and the zone
    // may be missing.
    static const Pattern pattern(R"(^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:\.\d{1,6})?(?:Z|[+-]\d{2}:?\d{2})?$)");
    return pattern;
}
const Pattern& versionPattern() {
    // One to four groups of digits: "1.2.3" passes, "1.2.3-beta" does not.
    static const Pattern pattern(R"(^\d{1,5}(?:\.\d{1,5}){0,3}$)");
    return pattern;
}
const Pattern& buildPattern() {
    static const Pattern pattern(R"(^\d{1,10}(?:\.\d{1,5})?$)");
    return pattern;
}
const Pattern& osPattern() {
    // The system's name and the build in brackets may each be missing: "1.2", "macOS 1.2" and
    // "macOS 1.2 (34A567)" all pass.
    static const Pattern pattern(
        R"(^(?:(?:macOS|iOS)\s+)?\d{1,3}(?:\.\d{1,3}){0,2}(?:\s*\(\d{2}[A-Z]\d{2,5}[a-z]?\))?$)");
    return pattern;
}
const Pattern& measurementPattern() {
    // The unit comes from a fixed list and there is no sign: "20 ms" and "1.5s" pass, "-3 s" and
    // "20 minutes" do not.
    static const Pattern pattern(R"(^\d{1,10}(?:\.\d{1,6})?(?:\s*(?:s|ms|us|ns|B|KB|MB|GB|bytes|sec|secs|seconds))?$)");
    return pattern;
}

/// A member that may be missing.
using Value = const Json*;

// Null stands both for a missing key and for something that is not an object, so lookups can be
// chained without testing each level. A member whose value is JSON null still gives a pointer.
Value memberOf(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

/// The metadata's member whenever the metadata has the key, whatever its value; else the diagnostic's own.
Value metadataOrOwn(const Json& metadata, const Json& diagnostic, std::string_view metadataKey,
                    std::string_view ownKey) {
    // A metadata value that later fails its check is not replaced by the diagnostic's own: with
    // "signal" as "x" in the metadata and 11 in the diagnostic, the entry has no signal.
    if (Value value = memberOf(metadata, metadataKey)) return value;
    return memberOf(diagnostic, ownKey);
}

// All or nothing: a single element that is not an object rejects the whole list, so loops after
// this test can treat each element as one. An empty array passes.
bool isArrayOfObjects(Value value) {
    return value && value->is_array() &&
           std::ranges::all_of(*value, [](const Json& element) { return element.is_object(); });
}

std::optional<std::string> trimmedText(Value value) {
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(text::trimmed(value->get_ref<const std::string&>()));
}

std::optional<std::string> sanitizeRegex(Value value, const Pattern& pattern) {
    std::optional<std::string> trimmed = trimmedText(value);
    // Measured after trimming, so surrounding blanks do not count, and before matching, so the
    // pattern never runs over a long text.
    if (!trimmed || trimmed->empty() || text::isLongerThan(*trimmed, kMaxTextCharacters)) return std::nullopt;
    if (!pattern.matchesWhole(*trimmed)) return std::nullopt;
    return trimmed;
}

template <std::size_t Count>
std::optional<std::string> sanitizeAllowlist(Value value, const std::array<std::string_view, Count>& allowed) {
    std::optional<std::string> trimmed = trimmedText(value);
    // Exact and case-sensitive after trimming: " arm64 " gives "arm64", while "ARM64" gives
    // nothing.
    if (!trimmed || std::ranges::find(allowed, *trimmed) == allowed.end()) return std::nullopt;
    return trimmed;
}

std::optional<std::int64_t> asInt(Value value) {
    if (!value || !value->is_number()) return std::nullopt;
    // Has to come before the integer test, which the library also answers with yes for unsigned
    // numbers; a value above the signed maximum would then wrap to a negative one.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    const double number = value->get<double>();
    // A fraction is refused and not rounded: 11.0 gives 11, 11.5 gives nothing. The upper bound is
    // exclusive because 2^63 no longer fits, and the largest signed value has no exact double.
    // Outside this range the cast would be undefined.
    if (number != std::trunc(number) || !(number >= -0x1p63 && number < 0x1p63)) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

/// "20" for a whole number, "1.5" for a fraction.
std::string decimalText(const Json& number) {
    if (const std::optional<std::int64_t> whole = asInt(&number)) return std::to_string(*whole);
    // Reached only by whole numbers above the signed maximum, which would lose digits if they were
    // printed as a double.
    if (number.is_number_unsigned()) return std::to_string(number.get<std::uint64_t>());
    // The shortest form that reads back as the same double needs at most 24 characters, so 32 are
    // enough and the error code need not be looked at.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), number.get<double>()).ptr;
    return std::string(digits.data(), end);
}

std::optional<std::string> sanitizeMeasurement(Value value) {
    // A number carries no text and so skips the pattern. It is written without a unit: 1.5 becomes
    // "1.5".
    if (value && value->is_number()) return decimalText(*value);
    return sanitizeRegex(value, measurementPattern());
}

// A frame with an unlisted name is kept as "<redacted>" with its offset and its sub-frames, so the
// shape of the stack survives even where names do not.
Report::Frame sanitizeFrame(const Json& frame, int depth) {
    const std::string name = trimmedText(memberOf(frame, "binaryName")).value_or("");
    Report::Frame result{.binary = std::string(kRedactedBinary),
                         .offsetIntoBinaryTextSegment = asInt(memberOf(frame, "offsetIntoBinaryTextSegment"))};
    // Bounds the recursion however deeply the payload nests. Root frames have depth 0, so with a
    // limit of 2 the depths 0, 1 and 2 are kept and anything below is dropped. A missing,
    // malformed or empty list leaves subFrames unset, not empty.
    if (const Value nested = memberOf(frame, "subFrames");
        depth < Report::kMaxFrameDepth && isArrayOfObjects(nested) && !nested->empty()) {
        result.subFrames.emplace();
        for (const Json& subFrame : *nested) result.subFrames->push_back(sanitizeFrame(subFrame, depth + 1));
    }
    if (name == kOwnBinary) {
        result.binary = name;
        if (const auto uuidText = trimmedText(memberOf(frame, "binaryUUID"))) {
            // The identifier is parsed and written out again, so the report holds the parser's
            // rendering and not the payload's text. It is read only for the program's own binary.
            if (const auto uuid = Uuid::parse(*uuidText)) result.binaryUUID = uuid->string();
        }
    } else if (std::ranges::find(kSystemBinaries, name) != kSystemBinaries.end()) {
        result.binary = name;
    }
    return result;
}

// A missing or malformed tree gives no stacks. A stack whose root frames are malformed is still
// added, with an empty frame list, so the stacks keep their number and order.
std::vector<Report::CallStack> sanitizeCallStacks(const Json& diagnostic) {
    std::vector<Report::CallStack> stacks;
    const Value tree = memberOf(diagnostic, "callStackTree");
    const Value list = tree && tree->is_object() ? memberOf(*tree, "callStacks") : nullptr;
    if (!isArrayOfObjects(list)) return stacks;
    for (const Json& stack : *list) {
        const Value attributed = memberOf(stack, "threadAttributed");
        // Only a real true counts; 1 or "true" gives false. The type is tested first because the
        // library throws when a boolean is asked of another type.
        Report::CallStack result{.threadAttributed = attributed && attributed->is_boolean() && attributed->get<bool>()};
        if (const Value roots = memberOf(stack, "callStackRootFrames"); isArrayOfObjects(roots)) {
            for (const Json& frame : *roots) result.frames.push_back(sanitizeFrame(frame, 0));
        }
        stacks.push_back(std::move(result));
    }
    return stacks;
}

Report::DiagnosticEntry sanitizeEntry(const Json& diagnostic, std::string_view category) {
    // A lasting object, so that the choice below yields a reference in both cases; a temporary
    // there would force a copy of the metadata.
    static const Json kNoMetadata = Json::object();
    const Value metadataMember = memberOf(diagnostic, "diagnosticMetaData");
    const Json& metadata = metadataMember && metadataMember->is_object() ? *metadataMember : kNoMetadata;
    Value reason = memberOf(metadata, "exceptionReason");
    // Unlike the other members, the reason falls back to the diagnostic's own also when the
    // metadata has one of the wrong type.
    if (!reason || !reason->is_object()) reason = memberOf(diagnostic, "exceptionReason");
    if (reason && !reason->is_object()) reason = nullptr;

    const auto either = [&](std::string_view metadataKey, std::string_view ownKey) {
        return metadataOrOwn(metadata, diagnostic, metadataKey, ownKey);
    };
    // The system version and the architecture are looked up in the metadata alone; the other
    // checked fields, apart from the reason, may also come from the diagnostic itself.
    return {
        .category = std::string(category),
        .applicationVersion = sanitizeRegex(either("appVersion", "applicationVersion"), versionPattern()),
        .appBuildVersion = sanitizeRegex(either("appBuildVersion", "appBuildVersion"), buildPattern()),
        .osVersion = sanitizeRegex(memberOf(metadata, "osVersion"), osPattern()),
        .platformArchitecture = sanitizeAllowlist(memberOf(metadata, "platformArchitecture"), kAllowedArchitectures),
        .signal = asInt(either("signal", "signal")),
        .exceptionType = asInt(either("exceptionType", "exceptionType")),
        .exceptionCode = asInt(either("exceptionCode", "exceptionCode")),
        .exceptionClassName =
            reason ? sanitizeAllowlist(memberOf(*reason, "className"), kAllowedExceptionClasses) : std::nullopt,
        .hangDuration = sanitizeMeasurement(either("hangDuration", "hangDuration")),
        .totalCPUTime = sanitizeMeasurement(either("totalCPUTime", "totalCPUTime")),
        .totalWritesCaused = sanitizeMeasurement(either("totalWritesCaused", "totalWritesCaused")),
        .callStacks = sanitizeCallStacks(diagnostic)};
}

}  // namespace

// Gives nothing for text that does not parse, for a top level that is not an object, and for a
// payload without a single entry. The recording time comes from the caller, not from the payload.
std::optional<Report> MetricKitDiagnosticsStore::sanitizeDiagnosticPayloadJSON(std::string_view payload,
                                                                               Date recordedAt) {
    Json document;
    try {
        document = parseJson(payload);
    } catch (const JsonError&) {
        return std::nullopt;
    }
    if (!document.is_object()) return std::nullopt;

    // Pairs the payload's key with the category name put in the report. The order here is the
    // order of the entries, so crashes come first.
    constexpr std::pair<std::string_view, std::string_view> kCategories[] = {
        {"crashDiagnostics", "crash"},
        {"hangDiagnostics", "hang"},
        {"cpuExceptionDiagnostics", "cpuException"},
        {"diskWriteExceptionDiagnostics", "diskWriteException"}};
    Report report{.recordedAt = recordedAt.iso8601WithMilliseconds(),
                  .timeStampBegin = sanitizeRegex(memberOf(document, "timeStampBegin"), timePattern()),
                  .timeStampEnd = sanitizeRegex(memberOf(document, "timeStampEnd"), timePattern())};
    for (const auto& [member, category] : kCategories) {
        const Value diagnostics = memberOf(document, member);
        // A missing or malformed list is passed over and the other categories are still read.
        if (!isArrayOfObjects(diagnostics)) continue;
        for (const Json& diagnostic : *diagnostics) report.entries.push_back(sanitizeEntry(diagnostic, category));
    }
    // Valid time stamps alone do not make a report.
    if (report.entries.empty()) return std::nullopt;
    return report;
}

}  // namespace quellio
