#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace quellio {

class Logger;

/// What `failureReason` says of a full disk.
inline constexpr std::string_view kDiskFullReason = "the disk is full";

/// What went wrong, in plain words for the person, such as "the disk is full". The failure's own text, with the
/// system's or SQLite's words, is for the log.
std::string failureReason(const std::exception& error);
/// The same, but for a failure to open or to read and write in `folder`, whose file system is full: SQLite and the
/// system often call that an I/O error.
std::string failureReason(const std::exception& error, const std::filesystem::path& folder);
/// Whether the file system that holds `folder` has next to no room left for anyone but the superuser.
bool hasNoRoom(const std::filesystem::path& folder);

/// `prefix`, the plain words of `failureReason` and `ending`: what the person is told of the failure. The log keeps the
/// same line with the failure's own text after it.
std::string toldFailure(const Logger& log, std::string_view prefix, const std::exception& error,
                        std::string_view ending = ".");

}  // namespace quellio
