#pragma once

#include <cstddef>
#include <vector>

#include "StavelBenchSupport.h"

namespace quellio::StavelLoupeBenchDriver {

struct Report {
    std::size_t textBytes = 0;
    int rounds = 0;
    /// How many blocks, or pieces of long ones, going to the end of the text shaped in the last round.
    int shapedToTheEnd = 0;
    std::vector<StavelSearchBenchDriver::Stage> stages;
};

/// Opens the real loupe on a text of `mebibytes` on one line, goes to its end as the scroll bar does and back to its
/// start, `rounds` times, each time on the text opened anew.
Report runHugeLine(std::size_t mebibytes, int rounds);

}  // namespace quellio::StavelLoupeBenchDriver
