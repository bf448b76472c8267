#include "TovrelCore/Search/SearchIndex.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <unordered_map>

namespace quellio {
namespace {

/// How many clips at the start of the list are the very ones that the haystacks hold.
std::size_t commonLength(const auto& haystacks, const auto& clips) {
    const auto firstOther = std::ranges::mismatch(haystacks, clips, {}, &SearchHaystack::clip).in2;
    return static_cast<std::size_t>(firstOther - clips.begin());
}

/// Last clip first.
std::vector<SearchHaystack> haystacksOf(std::span<const ClipRef> clips, std::span<SearchHaystack> reusable) {
    std::unordered_map<Uuid, SearchHaystack*> formerByID(reusable.size());
    for (SearchHaystack& haystack : reusable) formerByID.emplace(haystack.clip()->id, &haystack);

    std::vector<SearchHaystack> haystacks;
    haystacks.reserve(clips.size());
    for (const ClipRef& clip : std::views::reverse(clips)) {
        const auto former = formerByID.extract(clip->id);
        if (former && (former.mapped()->clip() == clip || *former.mapped()->clip() == *clip)) {
            haystacks.emplace_back(clip, std::move(*former.mapped()));
        } else {
            haystacks.emplace_back(clip);
        }
    }
    return haystacks;
}

}  // namespace

void SearchIndex::update(std::span<const ClipRef> clips) {
    // A capture or an edit touches one place in the list; what lies before and behind it is left alone.
    std::span<SearchHaystack> stale(haystacks_);
    const std::size_t head = commonLength(std::views::reverse(stale), clips);
    stale = stale.first(stale.size() - head);
    clips = clips.subspan(head);
    const std::size_t tail = commonLength(stale, std::views::reverse(clips));
    stale = stale.subspan(tail);

    std::vector<SearchHaystack> fresh = haystacksOf(clips.first(clips.size() - tail), stale);
    if (head + tail == 0) {
        haystacks_ = std::move(fresh);
        return;
    }
    const auto place = haystacks_.begin() + static_cast<std::ptrdiff_t>(tail);
    haystacks_.insert(haystacks_.erase(place, place + std::ssize(stale)), std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
}

}  // namespace quellio
