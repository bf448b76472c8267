#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "StavelBenchSupport.h"

namespace quellio::StavelLoupeBenchDriver {

struct Report {
    std::size_t textBytes = 0;
    int rounds = 0;
    /// The memory that the process held of its own once each line was laid out ahead, at its largest over the rounds,
    /// by the text's name.
    std::vector<std::pair<std::string, std::uint64_t>> footprintLaidOutBytes;
    /// Of the spaced words under the names below; of the other texts with "_" and their name after them.
    std::vector<StavelSearchBenchDriver::Stage> stages;
};

/// Opens the real loupe on texts of `mebibytes` on one line (spaced words, then "base64", a line of encoded bytes, and
/// "numbers", six-digit numbers joined by commas), goes to each one's end as the scroll bar does and back to its start,
/// `rounds` times, each time on the text opened anew.
Report runHugeLine(std::size_t mebibytes, int rounds);

}  // namespace quellio::StavelLoupeBenchDriver
