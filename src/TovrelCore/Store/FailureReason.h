#pragma once

#include <exception>
#include <string>

namespace quellio {

/// What went wrong, in plain words for the person, such as "the disk is full". The failure's own text, with the
/// system's or SQLite's words, is for the log.
std::string failureReason(const std::exception& error);

}  // namespace quellio
