#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quellio {

class Logger;

/// What went wrong, in plain words for the person, such as "the disk is full". The failure's own text, with the
/// system's or SQLite's words, is for the log.
std::string failureReason(const std::exception& error);

/// `prefix`, the plain words of `failureReason` and `ending`: what the person is told of the failure. The log keeps the
/// same line with the failure's own text after it.
std::string toldFailure(const Logger& log, std::string_view prefix, const std::exception& error,
                        std::string_view ending = ".");

}  // namespace quellio
