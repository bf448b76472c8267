// Reading a raw record back as the JSON payload that the report store's sanitiser reads.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"
#include "TovrelPlatform/Diagnostics/DiagnosticRecord.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnBinary = "Quellio";

struct Mapping {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t fileOffset = 0;
    std::string path;
};

std::optional<std::uint64_t> hexNumber(std::string_view text) {
    if (text.starts_with("0x")) text.remove_prefix(2);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// "7f0c1a000000-7f0c1a022000 r--p 00000000 08:01 1234   /usr/lib/x86_64-linux-gnu/libc.so.6"
std::optional<Mapping> mappingOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (fields.size() < 5 && at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 5) return std::nullopt;
    const std::size_t dash = fields[0].find('-');
    const auto begin = hexNumber(fields[0].substr(0, dash));
    const auto end = dash == std::string_view::npos ? std::nullopt : hexNumber(fields[0].substr(dash + 1));
    const auto offset = hexNumber(fields[2]);
    if (!begin || !end || !offset) return std::nullopt;
    std::string_view path = at < line.size() ? text::trimmed(line.substr(at)) : std::string_view();
    if (path.ends_with(" (deleted)")) path.remove_suffix(std::string_view(" (deleted)").size());
    return Mapping{*begin, *end, *offset, std::string(path)};
}

/// The name that a library is linked by: "libQt6Core.so.6" for the file "libQt6Core.so.6.4.2".
std::string libraryName(std::string file) {
    const std::size_t suffix = file.find(".so.");
    if (suffix == std::string::npos) return file;
    const std::size_t minor = file.find('.', suffix + 4);
    if (minor != std::string::npos) file.erase(minor);
    return file;
}

Json frameJson(std::uint64_t address, const std::vector<Mapping>& mappings, const std::string& executable,
               const std::optional<std::string>& uuid) {
    Json frame = {{"address", address}};
    const auto mapping = std::ranges::find_if(
        mappings, [&](const Mapping& candidate) { return address >= candidate.begin && address < candidate.end; });
    if (mapping == mappings.end()) return frame;
    frame["offsetIntoBinaryTextSegment"] = address - mapping->begin + mapping->fileOffset;
    if (!executable.empty() && mapping->path == executable) {
        frame["binaryName"] = kOwnBinary;
        if (uuid) frame["binaryUUID"] = *uuid;
    } else if (mapping->path.starts_with('/')) {
        frame["binaryName"] = libraryName(fs::path(mapping->path).filename().string());
    } else if (mapping->path == "[vdso]") {
        frame["binaryName"] = "linux-vdso.so.1";
    }
    return frame;
}

}  // namespace

std::optional<Bytes> DiagnosticPayloadService::payloadOfRecord(std::string_view record) {
    const std::vector<std::string_view> lines = text::split(record, '\n');
    if (lines.empty() || lines.front() != DiagnosticRecord::kMagic) return std::nullopt;
    std::map<std::string, std::string, std::less<>> fields;
    std::vector<std::uint64_t> addresses;
    std::vector<Mapping> mappings;
    enum class Section { fields, frames, maps } section = Section::fields;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line == "frames" || line == "maps") {
            section = line == "frames" ? Section::frames : Section::maps;
        } else if (section == Section::fields) {
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos) fields[std::string(line.substr(0, space))] = line.substr(space + 1);
        } else if (section == Section::frames) {
            if (const auto address = hexNumber(line)) addresses.push_back(*address);
        } else if (auto mapping = mappingOf(line)) {
            mappings.push_back(*std::move(mapping));
        }
    }
    const auto field = [&](std::string_view key) -> std::string {
        const auto found = fields.find(key);
        return found == fields.end() ? "" : found->second;
    };
    const auto integerField = [&](std::string_view key) -> std::optional<std::int64_t> {
        const std::string value = field(key);
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return number;
    };

    Json metadata = {{"appVersion", field("version")},
                     {"appBuildVersion", field("build")},
                     {"osVersion", field("os")},
                     {"platformArchitecture", field("arch")}};
    // The stack of the crashed or the blocked thread: innermost first, each caller nested in the frame it called.
    Json stacks = Json::array();
    Json caller;
    const std::optional<std::string> uuid = fields.contains("uuid") ? std::optional(field("uuid")) : std::nullopt;
    for (auto address = addresses.rbegin(); address != addresses.rend(); ++address) {
        Json frame = frameJson(*address, mappings, field("executable"), uuid);
        if (!caller.is_null()) frame["subFrames"] = Json::array({std::move(caller)});
        caller = std::move(frame);
    }
    if (!caller.is_null()) {
        stacks.push_back({{"threadAttributed", true}, {"callStackRootFrames", Json::array({std::move(caller)})}});
    }
    const bool isCrash = field("kind") == "crash";
    if (isCrash) {
        if (const auto signal = integerField("signal")) metadata["signal"] = *signal;
        if (const auto code = integerField("code")) metadata["exceptionCode"] = *code;
        if (fields.contains("exception")) metadata["exceptionReason"] = {{"className", field("exception")}};
    } else if (field("kind") == "hang") {
        metadata["hangDuration"] = text::concat(field("duration"), " ms");
    } else {
        return std::nullopt;
    }

    Json payload = Json::object();
    const std::string time = field("time");
    double seconds = 0;
    if (std::from_chars(time.data(), time.data() + time.size(), seconds).ec == std::errc()) {
        payload["timeStampBegin"] = payload["timeStampEnd"] = Date{seconds}.iso8601WithMilliseconds();
    }
    payload[isCrash ? "crashDiagnostics" : "hangDiagnostics"] = Json::array(
        {{{"diagnosticMetaData", std::move(metadata)}, {"callStackTree", {{"callStacks", std::move(stacks)}}}}});
    try {
        return writeJson(payload);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace quellio
