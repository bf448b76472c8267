#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"

/// Copying or dropping a `ClipRef` writes to a count that lies beside the clip, somewhere on the heap. Over a long
/// history each such write waits for memory, which would be most of a capture; these walks ask for it ahead of time.
namespace quellio::LongClipLists {

inline constexpr std::size_t kPrefetchDistance = 24;

/// Only a hint: `std::make_shared` puts the counts just before the object, and a wrong guess does no harm.
inline void prefetchCountOf(const ClipRef& clip) {
    const auto address = reinterpret_cast<std::uintptr_t>(clip.get()) - sizeof(void*);
    __builtin_prefetch(reinterpret_cast<const void*>(address), /*rw=*/1);
}

/// For a loop that copies the references.
void forEach(std::span<const ClipRef> clips, const auto& visit) {
    for (std::size_t index = 0; index < clips.size(); ++index) {
        if (index + kPrefetchDistance < clips.size()) prefetchCountOf(clips[index + kPrefetchDistance]);
        visit(clips[index]);
    }
}

/// Makes a shared, immutable list that is quick to let go of. `clipOf` gives an element's `ClipRef`.
template <typename Element, typename ClipOf = std::identity>
std::shared_ptr<const std::vector<Element>> share(std::vector<Element> elements, ClipOf clipOf = {}) {
    const auto release = [clipOf](std::vector<Element>* released) {
        const std::unique_ptr<std::vector<Element>> list(released);
        for (; list->size() > kPrefetchDistance; list->pop_back()) {
            prefetchCountOf(std::invoke(clipOf, *(list->rbegin() + kPrefetchDistance)));
        }
    };
    return std::shared_ptr<std::vector<Element>>(new std::vector<Element>(std::move(elements)), release);
}

}  // namespace quellio::LongClipLists
