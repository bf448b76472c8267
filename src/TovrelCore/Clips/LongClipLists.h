#pragma once

#include <span>

#include "TovrelCore/Clips/ClipItem.h"

/// Copying a `ClipRef` writes to a count that lies beside the clip, somewhere on the heap. Over a long history each
/// such write waits for memory; this walk asks for it ahead of time (see `prefetchUseCount`).
namespace quellio::LongClipLists {

inline constexpr std::size_t kPrefetchDistance = 24;

/// For a loop that copies the references.
void forEach(std::span<const ClipRef> clips, const auto& visit) {
    for (std::size_t index = 0; index < clips.size(); ++index) {
        if (index + kPrefetchDistance < clips.size()) prefetchUseCount(clips[index + kPrefetchDistance]);
        visit(clips[index]);
    }
}

}  // namespace quellio::LongClipLists
