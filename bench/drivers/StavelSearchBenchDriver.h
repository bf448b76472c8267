#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "StavelBenchSupport.h"

/// What one keystroke in the panel's search costs over a large synthetic history: first in the model alone, stage by
/// stage, then in the real overlay from the change of the text until the strip has painted the result. Main thread.
namespace quellio::StavelSearchBenchDriver {

struct Report {
    int itemCount = 0;
    std::string typed;
    int rounds = 0;
    /// After the whole text was typed in the last round.
    int matchesAfterTyping = 0;
    std::vector<Stage> stages;
    std::string resultFingerprint;
};

/// Types `typed` one character at a time, `rounds` times over. Throws `BenchError`.
Report runSearchKeystrokes(std::size_t itemCount, const std::string& typed, int rounds);

}  // namespace quellio::StavelSearchBenchDriver
