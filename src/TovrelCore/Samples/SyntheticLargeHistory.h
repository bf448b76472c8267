#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {
class TovrelStore;
}

/// A history of any size for the benchmarks. The same arguments always give the same clips, identifiers aside.
/// The words "budget" and "zephyr" are planted at fixed positions, so that a search has known answers.
namespace quellio::SyntheticLargeHistory {

struct Summary {
    std::int64_t total = 0;
    std::int64_t imageCount = 0;
    std::int64_t budgetHits = 0;
    std::int64_t zephyrHits = 0;

    bool operator==(const Summary&) const = default;
};

struct History {
    std::vector<ClipItem> items;
    Summary summary;
};

/// Gives the file name of the image clip at an index.
using ImageFilename = std::function<std::optional<std::string>(std::size_t index)>;

/// Without `imageFilename` the image clips have no file.
History makeItems(std::size_t count, Date now, std::uint64_t seed, const ImageFilename& imageFilename = {});

/// Stores all the clips or none, every image clip with its own copy of `imageData`. Throws the store's errors.
Summary populate(TovrelStore& store, std::size_t count, const std::optional<Bytes>& imageData, Date now,
                 std::uint64_t seed);

}  // namespace quellio::SyntheticLargeHistory
