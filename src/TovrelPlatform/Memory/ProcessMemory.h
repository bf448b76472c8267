#pragma once

namespace quellio::processMemory {

/// Has every block of several megabytes, such as a decoded image, go back to the system as soon as it is freed. By
/// default the C library raises that limit after each large block freed, and keeps the later ones on its heaps long
/// after previews and text recognition have ended. Smaller blocks freed at the top of a heap stay there up to 32 MiB,
/// for the bitmaps that painting makes next. Call it first thing in `main`.
void returnLargeBlocksWhenFreed();

/// Gives the system back the pages that freed blocks leave empty amid those still in use, which the C library keeps
/// otherwise. Takes a few milliseconds: for after a large amount of memory has gone.
void returnFreedMemory();

}  // namespace quellio::processMemory
