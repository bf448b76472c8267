#pragma once

#include <cstddef>
#include <cstdint>

#include "TovrelCore/Clips/ClipItem.h"

/// How fast the card panel opens over a large synthetic history: the real panel controller opened and hidden again
/// and again, optionally with a new clip arriving while it is hidden, beside a bare window of the same size and kind
/// opened the same way in the same run. Main thread.
namespace quellio::StavelOpenBenchDriver {

/// Times in milliseconds, counted from the start of `show()`. The first opening stays out of the statistics.
struct Report {
    int itemCount = 0;
    /// Measured openings after the first.
    int opens = 0;
    double firstShowMs = 0;
    double firstCommitMs = 0;
    double showMedianMs = 0;
    double showP95Ms = 0;
    double commitMedianMs = 0;
    double commitP95Ms = 0;
    /// The bare window's first frame.
    double bareFirstCommitMs = 0;
    double bareCommitMedianMs = 0;
    double bareCommitP95Ms = 0;
    /// With clips arriving: the model's whole handling of one, and the store's saving of one alone.
    double captureMedianMs = 0;
    double captureP95Ms = 0;
    double captureStoreMedianMs = 0;
    /// The footprint after the first opening and after the last, in bytes.
    std::uint64_t footprintAfterFirstBytes = 0;
    std::uint64_t footprintAfterLastBytes = 0;
};

/// The text clip that arrives before the opening at `index`, dated after the present and the synthetic history.
ClipItem arrivingClip(int index);

/// Throws `BenchError`.
Report run(std::size_t itemCount, int opens, bool changeBetweenOpens);

}  // namespace quellio::StavelOpenBenchDriver
