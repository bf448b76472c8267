#pragma once

#include <string_view>

/// A raw record of a crash or a hang, as it lies in the folder of records until it is delivered: a magic line, lines
/// of "key value" (version, build, os, arch, executable, uuid, kind, time, and signal, code and exception or duration),
/// then "frames" with one hexadecimal address a line, innermost first, then "maps" as /proc/self/maps had them.
namespace quellio::DiagnosticRecord {

inline constexpr std::string_view kMagic = "quellio-record 1";
/// A record is renamed to end in this only once it is whole.
inline constexpr std::string_view kSuffix = ".record";

}  // namespace quellio::DiagnosticRecord
