#pragma once

#include <ostream>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"

// How our values read in the message of a failed expectation.
namespace quellio {

inline void PrintTo(const Uuid& id, std::ostream* out) {
    *out << id.string();
}

inline void PrintTo(const Date& date, std::ostream* out) {
    *out << date.iso8601WithMilliseconds();
}

}  // namespace quellio
