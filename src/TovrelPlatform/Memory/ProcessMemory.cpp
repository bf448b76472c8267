#include "TovrelPlatform/Memory/ProcessMemory.h"

#include <malloc.h>

namespace quellio::processMemory {
namespace {

/// Above the card faces and thumbnails that painting makes and drops, below a decoded preview or a screenshot.
constexpr int kLargeBlockBytes = 4 << 20;
/// How much free memory at the top of a heap stays there for the next bitmaps: a search keystroke drops and makes again
/// a face and a picture for each card on show, a few megabytes.
constexpr int kKeptFreeTopBytes = 32 << 20;

}  // namespace

void returnLargeBlocksWhenFreed() {
    // A fixed threshold also stops the library from raising the one below which it keeps the free top of a heap, from
    // its first 128 KiB: a card's bitmap that was freed there would go back at once, and every page of the next be
    // faulted in afresh. That one is set here instead; `returnFreedMemory` still gives it all back.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTopBytes);
}

void returnFreedMemory() {
    malloc_trim(0);
}

}  // namespace quellio::processMemory
