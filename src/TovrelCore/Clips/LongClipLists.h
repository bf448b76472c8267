#pragma once

#include <span>

#include "TovrelCore/Base/PrependableList.h"
#include "TovrelCore/Clips/ClipItem.h"

/// Copying a `ClipRef` writes to a count that lies beside the clip, somewhere on the heap. Over a long history each
/// such write waits for memory; this walk asks for it ahead of time (see `prefetchUseCount`).
namespace quellio::LongClipLists {

/// For a loop that copies the references.
void forEach(std::span<const ClipRef> clips, const auto& visit) {
    for (std::size_t index = 0; index < clips.size(); ++index) {
        if (index + kUseCountPrefetchDistance < clips.size()) {
            prefetchUseCount(clips[index + kUseCountPrefetchDistance]);
        }
        visit(clips[index]);
    }
}

}  // namespace quellio::LongClipLists
