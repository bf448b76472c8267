#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Json.h"

namespace quellio {

/// One stored crash or hang report, reduced to what may leave the machine: times, fixed texts, members of fixed
/// lists, the identifier of our own executable and short texts that matched strict patterns. No path, no user name,
/// no clip content, no other application's name. Stored as one file in the Diagnostics folder and embedded unchanged
/// in the diagnostics export. A plain value, usable on any thread.
struct SanitizedMetricKitReport {
    struct Frame {
        std::string binary;
        std::optional<std::string> binaryUUID{};
        std::optional<std::int64_t> offsetIntoBinaryTextSegment{};
        /// Absent rather than empty.
        std::optional<std::vector<Frame>> subFrames{};

        bool operator==(const Frame&) const = default;
    };

    struct CallStack {
        bool threadAttributed = false;
        std::vector<Frame> frames{};

        bool operator==(const CallStack&) const = default;
    };

    struct DiagnosticEntry {
        /// "crash", "hang", "cpuException" or "diskWriteException".
        std::string category;
        std::optional<std::string> applicationVersion{};
        std::optional<std::string> appBuildVersion{};
        std::optional<std::string> osVersion{};
        std::optional<std::string> platformArchitecture{};
        std::optional<std::int64_t> signal{};
        std::optional<std::int64_t> exceptionType{};
        std::optional<std::int64_t> exceptionCode{};
        std::optional<std::string> exceptionClassName{};
        std::optional<std::string> hangDuration{};
        std::optional<std::string> totalCPUTime{};
        std::optional<std::string> totalWritesCaused{};
        std::vector<CallStack> callStacks{};

        bool operator==(const DiagnosticEntry&) const = default;
    };

    static constexpr std::int64_t kSchemaVersion = 1;
    /// A frame this deep never has nested frames, so a tree is at most one more deep.
    static constexpr int kMaxFrameDepth = 128;

    std::int64_t schemaVersion = kSchemaVersion;
    /// "2025-01-05T23:30:00.125Z"
    std::string recordedAt;
    std::optional<std::string> timeStampBegin{};
    std::optional<std::string> timeStampEnd{};
    std::vector<DiagnosticEntry> entries{};

    Json toJson() const;
    /// Throws `JsonError` for a value that lacks a required key or has a key of the wrong type.
    static SanitizedMetricKitReport fromJson(const JsonReader& value);

    /// The file's text: pretty-printed, keys sorted.
    std::string encoded() const;
    /// Nothing for a text that is not a report, also one nested deeper than a report can be.
    static std::optional<SanitizedMetricKitReport> decoded(std::string_view text);

    bool operator==(const SanitizedMetricKitReport&) const = default;
};

}  // namespace quellio
