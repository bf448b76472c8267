#include "TovrelPlatform/Memory/ProcessMemory.h"

#include <malloc.h>

namespace quellio::processMemory {
namespace {

/// Above the card faces and thumbnails that painting makes and drops, below a decoded preview or a screenshot.
constexpr int kLargeBlockBytes = 4 << 20;

}  // namespace

void returnLargeBlocksWhenFreed() {
    // A fixed threshold also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void returnFreedMemory() {
    malloc_trim(0);
}

}  // namespace quellio::processMemory
