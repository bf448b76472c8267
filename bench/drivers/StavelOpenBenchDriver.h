#pragma once

#include <cstddef>
#include <cstdint>

#include "TovrelCore/Clips/ClipItem.h"

/// How fast the card panel opens over a large synthetic history: the real panel controller opened and hidden again
/// and again, optionally with a new clip arriving while it is hidden, beside a bare window of the same size and kind
/// opened the same way in the same run. Then as the user sees it: with another program's window in front, from a press
/// of the global shortcut to the panel's last paint as the X server reports it, again beside the bare window opened
/// by a shortcut of its own. Main thread.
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

    /// From the key: openings measured, each after one that is left out.
    int keyOpens = 0;
    /// From the key press to the last paint of a run of paints less than 60 ms apart, and to the first.
    double keyLastPaintMedianMs = 0;
    double keyLastPaintP95Ms = 0;
    double keyFirstPaintMedianMs = 0;
    /// The paints of an opening, median.
    int keyPaintsMedian = 0;
    double bareKeyLastPaintMedianMs = 0;
    double bareKeyLastPaintP95Ms = 0;
    int bareKeyPaintsMedian = 0;
};

/// The text clip that arrives before the opening at `index`, dated after the present and the synthetic history.
ClipItem arrivingClip(int index);

/// `keyOpens` openings from the key follow the `opens` from `show()`. Throws `BenchError`.
Report run(std::size_t itemCount, int opens, bool changeBetweenOpens, int keyOpens = 0);

}  // namespace quellio::StavelOpenBenchDriver
