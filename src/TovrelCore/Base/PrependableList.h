#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "TovrelCore/Base/WorkerPool.h"

namespace quellio {

/// How many elements ahead a walk over a long list asks for the counts.
inline constexpr std::size_t kUseCountPrefetchDistance = 24;

/// Copying or dropping a `std::shared_ptr` writes to a count that lies beside the object, somewhere on the heap. Over a
/// long list each such write waits for memory; a walk asks for the count ahead of time with this. Only a hint:
/// `std::make_shared` puts the counts just before the object, and a wrong guess does no harm.
template <typename T>
void prefetchUseCount(const std::shared_ptr<T>& pointer) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer.get()) - sizeof(void*);
    __builtin_prefetch(reinterpret_cast<const void*>(address), /*rw=*/1);
}

/// An immutable list to which elements can be added in front without copying the ones already there: a capture adds
/// one clip to a long history, and the new list shares its elements with the old one. Lists made that way from the
/// same list share one block of storage, which lets go of its elements when the last of them goes.
///
/// Only the first list made in front of another shares its block; any other copies. Safe to use from several threads.
/// `PointerOf` gives the `std::shared_ptr` that an element holds, or one of them, so that a long list is let go of
/// quickly (see `prefetchUseCount`). A long list is let go of on the shared `WorkerPool` as well: each of its elements
/// lowers a count somewhere in memory, and a search at each keystroke lets go of the previous keystroke's list.
template <typename Element, typename PointerOf = std::identity>
class PrependableList {
public:
    using value_type = Element;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const Element&;
    using const_reference = const Element&;
    using iterator = const Element*;
    using const_iterator = const Element*;
    using reverse_iterator = std::reverse_iterator<const Element*>;
    using const_reverse_iterator = reverse_iterator;

    PrependableList() = default;
    explicit PrependableList(std::vector<Element> elements) {
        if constexpr (std::is_nothrow_move_constructible_v<Element>) {
            *this = generatedInParallel(
                elements.size(), [&](std::size_t index) noexcept { return Element(std::move(elements[index])); });
        } else {
            *this =
                generated(elements.size(), [&](std::size_t index) -> Element { return std::move(elements[index]); });
        }
    }

    /// A list of `count` elements, the one at `index` made by `elementAt(index)`, last first; without a vector in
    /// between, which would stay behind on the heap.
    template <typename ElementAt>
    static PrependableList generated(std::size_t count, ElementAt&& elementAt) {
        PrependableList list;
        if (count == 0) return list;
        const std::size_t room = std::max(kLeastRoom, count / kRoomDivisor);
        list.block_ = std::make_shared<Block>(room + count);
        // From the back, so that the block's destructor finds every element made so far if one of them throws.
        for (std::size_t index = count; index > 0; --index) {
            std::construct_at(list.block_->slots + room + index - 1, elementAt(index - 1));
            list.block_->firstConstructed.store(room + index - 1, std::memory_order_relaxed);
        }
        list.first_ = room;
        return list;
    }

    /// The same, a long list made in parts on the shared `WorkerPool`: `elementAt` is called from several threads at
    /// once, never twice for one index, and from the back within each part.
    template <typename ElementAt>
    requires std::is_nothrow_invocable_r_v<Element, ElementAt&, std::size_t>
    static PrependableList generatedInParallel(std::size_t count, ElementAt&& elementAt) {
        WorkerPool& pool = WorkerPool::shared();
        const std::size_t parts = pool.partsFor(count, kElementsForOnePart);
        if (parts <= 1) return generated(count, elementAt);
        PrependableList list;
        const std::size_t room = std::max(kLeastRoom, count / kRoomDivisor);
        list.block_ = std::make_shared<Block>(room + count);
        Element* const first = list.block_->slots + room;
        pool.run(parts, [&](std::size_t part) {
            for (std::size_t index = count * (part + 1) / parts; index > count * part / parts; --index) {
                std::construct_at(first + index - 1, elementAt(index - 1));
            }
        });
        list.block_->firstConstructed.store(room, std::memory_order_relaxed);
        list.first_ = room;
        return list;
    }

    const Element* data() const { return block_ ? block_->slots + first_ : nullptr; }
    const Element* begin() const { return data(); }
    const Element* end() const { return data() + size(); }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    std::size_t size() const { return block_ ? block_->capacity - first_ : 0; }
    bool empty() const { return size() == 0; }
    const Element& operator[](std::size_t index) const { return data()[index]; }
    const Element& front() const { return *begin(); }
    const Element& back() const { return *(end() - 1); }

    /// `added`, in its order, followed by this list's elements.
    PrependableList prepending(std::span<const Element> added) const {
        if (added.empty()) return *this;
        std::size_t claimed = first_;
        if (block_ && first_ >= added.size() &&
            block_->firstConstructed.compare_exchange_strong(claimed, first_ - added.size())) {
            PrependableList longer = *this;
            longer.first_ -= added.size();
            std::ranges::uninitialized_copy(added, std::span(block_->slots + longer.first_, added.size()));
            return longer;
        }
        return generated(added.size() + size(), [&](std::size_t index) -> Element {
            return index < added.size() ? added[index] : (*this)[index - added.size()];
        });
    }

    /// How many elements this list has in front of `older`, when it was made from it by `prepending` (or from a list
    /// that was). None when that is not known, although the elements may still be the same.
    std::optional<std::size_t> countInFrontOf(const PrependableList& older) const {
        if (block_ != older.block_ || first_ > older.first_) return std::nullopt;
        return older.first_ - first_;
    }

    friend bool operator==(const PrependableList& a, const PrependableList& b) {
        return (a.block_ == b.block_ && a.first_ == b.first_) || std::ranges::equal(a, b);
    }
    friend bool operator==(const PrependableList& a, const std::vector<Element>& b) { return std::ranges::equal(a, b); }

private:
    /// Room left in front of a new block, as a share of its elements: enough for many captures before the next copy.
    static constexpr std::size_t kRoomDivisor = 4;
    static constexpr std::size_t kLeastRoom = 16;
    /// Below this, making or letting go of the elements costs less than waking threads for it.
    static constexpr std::size_t kElementsForOnePart = 8'192;

    /// Slots [firstConstructed, capacity) hold elements; the ones in front are free.
    struct Block {
        explicit Block(std::size_t capacity)
            : capacity(capacity), firstConstructed(capacity), slots(std::allocator<Element>().allocate(capacity)) {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block() {
            const std::size_t first = firstConstructed.load();
            const std::size_t count = capacity - first;
            WorkerPool& pool = WorkerPool::shared();
            const std::size_t parts = pool.partsFor(count, kElementsForOnePart);
            if (parts <= 1) {
                destroy(first, capacity);
            } else {
                pool.run(parts, [&](std::size_t part) {
                    destroy(first + count * part / parts, first + count * (part + 1) / parts);
                });
            }
            std::allocator<Element>().deallocate(slots, capacity);
        }

        /// The elements in [from, to), from the back.
        void destroy(std::size_t from, std::size_t to) {
            for (std::size_t index = to; index > from; --index) {
                if (index - from > kUseCountPrefetchDistance) {
                    prefetchUseCount(std::invoke(PointerOf{}, slots[index - 1 - kUseCountPrefetchDistance]));
                }
                std::destroy_at(slots + index - 1);
            }
        }

        const std::size_t capacity;
        std::atomic<std::size_t> firstConstructed;
        Element* const slots;
    };

    std::shared_ptr<Block> block_;
    std::size_t first_ = 0;
};

}  // namespace quellio
