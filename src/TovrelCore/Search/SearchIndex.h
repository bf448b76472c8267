#pragma once

#include <ranges>
#include <span>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Search/SearchHaystack.h"

namespace quellio {

/// The haystack of every clip of a list, in the list's order, kept from one keystroke to the next.
class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(std::span<const ClipRef> clips) { update(clips); }

    /// Follows a change of the list. Only clips that are new, or differ from their former self, are read.
    void update(std::span<const ClipRef> clips);
    /// Follows a new first clip, at a cost that does not grow with the list.
    void prepend(ClipRef clip) { haystacks_.emplace_back(std::move(clip)); }

    auto haystacks() const { return std::views::reverse(haystacks_); }

private:
    /// Last clip first, so that a capture appends.
    std::vector<SearchHaystack> haystacks_;
};

}  // namespace quellio
