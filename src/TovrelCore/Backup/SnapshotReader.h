#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"

namespace quellio {

class ByteSource;

/// What a backup document holds, handed over one element at a time in the order in which the document has them.
struct SnapshotElements {
    std::function<void(Date)> exportedAt = [](Date) {};
    std::function<void(Pinboard)> pinboard = [](Pinboard) {};
    std::function<void(ClipItem)> item = [](ClipItem) {};
    std::function<void(std::string name, Bytes bytes)> image = [](std::string, Bytes) {};
};

/// Reads a backup document from `source` through one buffer of `bufferSize` bytes, and holds no more of it at a time
/// than the clip or the image being read: the document may be larger than memory. Accepts what
/// `TovrelSnapshot::fromJson` accepts, and throws `JsonError` with its texts for what it refuses, but only once the
/// elements before the fault have been handed over. An exception from `elements` or `source` ends the reading.
void readSnapshot(ByteSource& source, const SnapshotElements& elements, std::size_t bufferSize = 64 * 1024);

}  // namespace quellio
