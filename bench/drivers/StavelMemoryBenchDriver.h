#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Bytes.h"

/// How much memory the process holds through a fixed sequence of use over a large synthetic history: the overlay built
/// and hidden, shown, searched key by key, stored images previewed, cleared and hidden, an idle pause, and optionally
/// text recognition over document images with a second pause. Main thread.
namespace quellio::StavelMemoryBenchDriver {

struct Reading {
    std::string label;
    /// RssAnon + RssShmem + VmSwap; 0 when it could not be read.
    std::uint64_t physFootprintBytes = 0;

    bool operator==(const Reading&) const = default;
};

struct Report {
    int itemCount = 0;
    int imagesPreviewed = 0;
    int ocrImagesRead = 0;
    int ocrImagesRecognized = 0;
    std::vector<Reading> readings;
};

/// Throws `BenchError`. `afterReading` sees each reading as it is taken.
Report runAfterUse(std::size_t itemCount, const std::string& typed, int previews, int ocrImages, int idleSeconds,
                   const std::function<void(const Reading&)>& afterReading = {});

}  // namespace quellio::StavelMemoryBenchDriver

/// The document images that the recognition stage reads: a title line and 33 lines of six words each.
namespace quellio::OCRCorpus {

extern const std::vector<std::string> words;

std::vector<std::string> lines(std::size_t index);
/// A 2560 × 1440 PNG of the lines, black on white; none when it cannot be drawn.
std::optional<Bytes> pngData(std::size_t index);
/// At least 12 of the 20 words occur in the text, in any case.
bool isRecognized(const std::string& text);

}  // namespace quellio::OCRCorpus
