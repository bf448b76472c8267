/*
 * Feeds small handmade diagnostic payloads to the sanitizer and checks which values survive into
 * the report. The helpers build on each other: frameOf() and hangWithMetadata() wrap their
 * argument for hangWith(), which makes a payload with one hang, passes it through sanitize() and
 * returns the single entry. The rule behind the tests is that a value is kept only when its type
 * and form are known, and is otherwise left out or redacted. The last test turns to the report's
 * own JSON, where reading is strict and one wrong type rejects the whole report.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"

namespace quellio {
namespace {

using Report = SanitizedMetricKitReport;
using Entry = Report::DiagnosticEntry;
using Frame = Report::Frame;

const Date kRecordedAt{1736119800.125};  // 2025-01-05T23:30:00.125Z

// Goes through JSON text because that is what the sanitizer takes; the result is empty when the
// payload holds no usable diagnostic.
std::optional<Report> sanitize(const Json& payload) {
    return MetricKitDiagnosticsStore::sanitizeDiagnosticPayloadJSON(writeJson(payload), kRecordedAt);
}

/// The one entry of a payload with one hang made of these members.
Entry hangWith(const Json& members) {
    // Json::array is spelled out because nlohmann's braces turn a list of string-led pairs into an
    // object.
    const auto report = sanitize({{"hangDiagnostics", Json::array({members})}});
    // value() and at() throw when the report or the entry is missing, so a test built on this
    // helper fails at once instead of reading nothing.
    return report.value().entries.at(0);
}

// Puts the values where the sanitizer looks first; hangWith() alone puts them on the diagnostic
// itself.
Entry hangWithMetadata(const Json& metadata) {
    return hangWith({{"diagnosticMetaData", metadata}});
}

// Wraps the frame as the only root of a single stack. Since at(0) is used on the way back, even an
// empty frame must be kept for this to return.
Frame frameOf(const Json& frame) {
    const Json stack = {{"threadAttributed", true}, {"callStackRootFrames", Json::array({frame})}};
    return hangWith({{"callStackTree", {{"callStacks", Json::array({stack})}}}}).callStacks.at(0).frames.at(0);
}

TEST(ReportSanitizer, OnlyPayloadsWithDiagnosticsGiveAReport) {
    // In turn: text that does not parse, JSON that is not an object, an object without a known
    // list, and known lists that are all empty.
    for (const char* text : {"not json", "[1, 2]", R"({"other": []})",
                             R"({"crashDiagnostics": [], "hangDiagnostics": [], "cpuExceptionDiagnostics": [],
                                 "diskWriteExceptionDiagnostics": []})"}) {
        EXPECT_FALSE(MetricKitDiagnosticsStore::sanitizeDiagnosticPayloadJSON(text, kRecordedAt)) << text;
    }

    // Crashes come first whatever the payload's order; a list with a stray element gives nothing.
    const auto report = sanitize({{"hangDiagnostics", Json::array({Json::object(), Json::object()})},
                                  {"diskWriteExceptionDiagnostics", Json::array({Json::object()})},
                                  {"cpuExceptionDiagnostics", Json::array({Json::object(), Json::object(), 3})},
                                  {"crashDiagnostics", Json::array({Json::object()})},
                                  {"timeStampBegin", "2025-01-05 23:00:00"},
                                  {"timeStampEnd", "2025-01-05T23:00:00.1234567Z"}});
    ASSERT_TRUE(report);
    std::vector<std::string> categories;
    for (const Entry& entry : report->entries) categories.push_back(entry.category);
    // The two objects in the CPU list are lost along with the stray 3, so four entries remain.
    EXPECT_THAT(categories, testing::ElementsAre("crash", "hang", "hang", "diskWriteException"));
    // Comes from the time passed in, not from the payload.
    EXPECT_EQ(report->recordedAt, "2025-01-05T23:30:00.125Z");
    // An accepted time is kept as written and not brought into the ISO form. The end time, with
    // seven digits after the point, gives nothing, and the report is still made.
    EXPECT_EQ(report->timeStampBegin, "2025-01-05 23:00:00");
    EXPECT_EQ(report->timeStampEnd, std::nullopt);
    // An empty diagnostic still counts as an entry, with nothing but its category.
    EXPECT_EQ(report->entries[1], Entry{.category = "hang"});
}

TEST(ReportSanitizer, TextsSurviveOnlyThroughTheirPatterns) {
    struct Case {
        const char* key;
        Json value;
        std::optional<std::string> expected;
        // A pointer to member, so that one loop can check a different field in each row; the key
        // in the payload and the field need not share a name, as with appVersion.
        std::optional<std::string> Entry::*field;
    };
    // Several rows sit on either side of a limit. A build number may have 10 digits but not 11.
    // The system version may have 48 characters: "macOS", 41 blanks and "14" make 5 + 41 + 2 = 48,
    // and one more blank is too many. Blanks around a value are trimmed, but letter case counts,
    // so "ARM64" fails. A numeric duration becomes text without a needless fraction, 20.0 giving
    // "20", while a boolean is not taken for a number.
    const Case cases[] = {
        {"appVersion", "1.2.3", "1.2.3", &Entry::applicationVersion},
        {"appVersion", " 1.2.3 ", "1.2.3", &Entry::applicationVersion},
        {"appVersion", "1.2.3.4.5", std::nullopt, &Entry::applicationVersion},
        {"appBuildVersion", "1234567890", "1234567890", &Entry::appBuildVersion},
        {"appBuildVersion", "12345678901", std::nullopt, &Entry::appBuildVersion},
        {"osVersion", "macOS 14.4.1 (23E224)", "macOS 14.4.1 (23E224)", &Entry::osVersion},
        {"osVersion", "14.4", "14.4", &Entry::osVersion},
        {"osVersion", "Version 14.4 (Build 23E224)", std::nullopt, &Entry::osVersion},
        {"osVersion", "macOS" + std::string(41, ' ') + "14", "macOS" + std::string(41, ' ') + "14", &Entry::osVersion},
        {"osVersion", "macOS" + std::string(42, ' ') + "14", std::nullopt, &Entry::osVersion},
        {"platformArchitecture", "x86_64", "x86_64", &Entry::platformArchitecture},
        {"platformArchitecture", "ARM64", std::nullopt, &Entry::platformArchitecture},
        {"hangDuration", 2.5, "2.5", &Entry::hangDuration},
        {"hangDuration", 20.0, "20", &Entry::hangDuration},
        {"hangDuration", "2.5 sec", "2.5 sec", &Entry::hangDuration},
        {"hangDuration", "300ms", "300ms", &Entry::hangDuration},
        {"hangDuration", "2,500 ms", std::nullopt, &Entry::hangDuration},
        {"hangDuration", "about 3 s", std::nullopt, &Entry::hangDuration},
        {"hangDuration", true, std::nullopt, &Entry::hangDuration},
        {"totalWritesCaused", "2048 KB", "2048 KB", &Entry::totalWritesCaused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hangWithMetadata({{c.key, c.value}}).*c.field, c.expected) << c.key << " " << c.value.dump();
    }
}

TEST(ReportSanitizer, NumbersMustBeWholeAndTheMetadataDecidesWhenItHasTheKey) {
    // 11.0 passes because its value is whole, though it is written as a floating-point number. A
    // string or a boolean is not converted.
    const std::pair<Json, std::optional<std::int64_t>> signals[] = {
        {11, 11}, {11.0, 11}, {11.5, std::nullopt}, {"11", std::nullopt}, {true, std::nullopt}};
    for (const auto& [value, expected] : signals) {
        EXPECT_EQ(hangWithMetadata({{"signal", value}}).signal, expected) << value.dump();
    }

    // The metadata has appVersion with a wrong type, and that settles it: the valid "1.0" on the
    // diagnostic is not used instead. The metadata lacks the signal and the duration, so those two
    // are taken from the diagnostic.
    const Entry entry = hangWith({{"diagnosticMetaData", {{"appVersion", 7}}},
                                  {"applicationVersion", "1.0"},
                                  {"signal", 6},
                                  {"hangDuration", "4 s"}});
    EXPECT_EQ(entry.applicationVersion, std::nullopt);
    EXPECT_EQ(entry.signal, 6);
    EXPECT_EQ(entry.hangDuration, "4 s");

    // Without metadata, only some of the diagnostic's own members count.
    const Entry own = hangWith({{"applicationVersion", "2.0"},
                                {"osVersion", "14.4"},
                                {"platformArchitecture", "x86_64"},
                                {"exceptionType", 1}});
    EXPECT_EQ(own.applicationVersion, "2.0");
    EXPECT_EQ(own.exceptionType, 1);
    // Both values would pass their patterns inside the metadata; here they are dropped only
    // because of where they stand.
    EXPECT_EQ(own.osVersion, std::nullopt);
    EXPECT_EQ(own.platformArchitecture, std::nullopt);

    // A class name of the standard library is kept, while one from the program's own namespace is
    // left out.
    EXPECT_EQ(hangWith({{"exceptionReason", {{"className", "std::out_of_range"}}}}).exceptionClassName,
              "std::out_of_range");
    EXPECT_EQ(hangWith({{"exceptionReason", {{"className", "quellio::TovrelStoreError"}}}}).exceptionClassName,
              std::nullopt);
}

TEST(ReportSanitizer, FramesKeepOnlyOurOwnAndThePlatformsBinaryNames) {
    // The name is trimmed first and then compared with its case, so "quellio" is redacted although
    // "Quellio" is kept below. A path is redacted whole and not shortened to its file name.
    const std::pair<Json, std::string> names[] = {
        {" libc.so.6\n", "libc.so.6"},
        {"libQt6Core.so.6", "libQt6Core.so.6"},
        {"/home/alice/lib/libsecret.so", "<redacted>"},
        {"quellio", "<redacted>"},
        {"Editor", "<redacted>"},
    };
    for (const auto& [name, binary] : names) {
        const Frame frame = frameOf({{"binaryName", name}, {"offsetIntoBinaryTextSegment", 42}});
        // The offset survives even when the name does not. Comparing whole frames also shows that
        // no other member was filled in.
        EXPECT_EQ(frame, (Frame{.binary = binary, .offsetIntoBinaryTextSegment = 42})) << name.dump();
    }
    // A missing name reads the same as a refused one.
    EXPECT_EQ(frameOf(Json::object()).binary, "<redacted>");

    const Frame own = frameOf({{"binaryName", "Quellio"},
                               {"binaryUUID", "41d3ded3-f2db-e9a4-2cb3-c6569bab29dc"},
                               {"subFrames", Json::array()}});
    // The identifier is brought to upper case, and an empty list of subframes becomes an absent
    // one.
    EXPECT_EQ(own, (Frame{.binary = "Quellio", .binaryUUID = "41D3DED3-F2DB-E9A4-2CB3-C6569BAB29DC"}));
    EXPECT_EQ(frameOf({{"binaryName", "Quellio"}, {"binaryUUID", "41d3ded3f2dbe9a42cb3c6569bab29dc"}}).binaryUUID,
              std::nullopt);
    // The identifier is well formed, but it is kept only for the program's own binary.
    EXPECT_EQ(frameOf({{"binaryName", "libc.so.6"}, {"binaryUUID", "41d3ded3-f2db-e9a4-2cb3-c6569bab29dc"}}).binaryUUID,
              std::nullopt);

    // A chain of 130 frames is cut below the 129th.
    Json chain = {{"binaryName", "Quellio"}};
    // Each turn wraps the chain in one more frame, so 129 turns around the innermost frame give
    // 130.
    for (int depth = 0; depth < 129; ++depth) chain = {{"binaryName", "Quellio"}, {"subFrames", Json::array({chain})}};
    const Frame root = frameOf(chain);
    int levels = 1;
    // Counts the root as level 1 and adds one for each step down. front() relies on a list that is
    // present having a frame in it, which holds because empty lists are left out.
    for (const Frame* frame = &root; frame->subFrames; ++levels) {
        frame = &frame->subFrames->front();
    }
    EXPECT_EQ(levels, 129);
}

TEST(ReportSanitizer, ACallStackIsAttributedOnlyWhenThePayloadSaysTrue) {
    // The string "true" and a missing key both count as false. Stacks without frames are still
    // kept, so the three results line up with the three inputs.
    const Json stacks = Json::array({{{"threadAttributed", "true"}}, Json::object(), {{"threadAttributed", true}}});
    const Entry entry = hangWith({{"callStackTree", {{"callStacks", stacks}}}});
    ASSERT_EQ(entry.callStacks.size(), 3u);
    EXPECT_FALSE(entry.callStacks[0].threadAttributed);
    EXPECT_FALSE(entry.callStacks[1].threadAttributed);
    EXPECT_TRUE(entry.callStacks[2].threadAttributed);
    // One element that is not an object empties the list of stacks, but the entry itself remains,
    // or hangWith() would throw.
    EXPECT_THAT(hangWith({{"callStackTree", {{"callStacks", Json::array({1})}}}}).callStacks, testing::IsEmpty());
}

TEST(ReportFormat, WritesSortedKeysWithoutAbsentOnesAndReadsOnlyWholeReports) {
    // Leaves several optional members unset at different depths, so that the text can be checked
    // for keys that must not appear.
    const Report report{
        .recordedAt = "2025-01-05T23:30:00.125Z",
        .entries = {{.category = "crash",
                     .signal = 11,
                     .callStacks = {{.threadAttributed = true,
                                     .frames = {{.binary = "Quellio",
                                                 .offsetIntoBinaryTextSegment = 20,
                                                 .subFrames = std::vector<Frame>{{.binary = "libc.so.6"}}}}}}}}};
    const std::string text = report.encoded();
    EXPECT_EQ(Report::decoded(text), report);
    // The keys are compared by their position in the text, because a parsed object need not show
    // the order in which they were written.
    EXPECT_LT(text.find("\"entries\""), text.find("\"recordedAt\""));
    EXPECT_LT(text.find("\"recordedAt\""), text.find("\"schemaVersion\""));
    EXPECT_LT(text.find("\"callStacks\""), text.find("\"category\""));
    EXPECT_LT(text.find("\"category\""), text.find("\"signal\""));
    EXPECT_EQ(text.find("timeStampBegin"), std::string::npos);
    // Fixes the layout as well as the value: there is a blank on both sides of the colon.
    EXPECT_NE(text.find("\"offsetIntoBinaryTextSegment\" : 20,"), std::string::npos) << text;
    EXPECT_EQ(text.find("null"), std::string::npos);

    Json other = report.toJson();
    // A later schema version and an unknown key do not stop the reading, and the version is kept
    // as found.
    other["schemaVersion"] = 2;
    other["futureKey"] = "ignored";
    EXPECT_EQ(Report::decoded(writeJson(other))->schemaVersion, 2);
    for (const char* required : {"recordedAt", "entries"}) {
        Json lacking = report.toJson();
        lacking.erase(required);
        EXPECT_FALSE(Report::decoded(writeJson(lacking))) << required;
    }
    Json wrongType = report.toJson();
    // The sanitizer would drop this one value and keep the rest; the reader refuses the whole
    // report, however deep the wrong type lies.
    wrongType["entries"][0]["signal"] = "11";
    EXPECT_FALSE(Report::decoded(writeJson(wrongType)));
    // Deeper than any report the program writes.
    EXPECT_FALSE(Report::decoded(std::string(100'000, '[') + std::string(100'000, ']')));
}

}  // namespace
}  // namespace quellio
