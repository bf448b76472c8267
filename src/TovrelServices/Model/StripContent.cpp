#include "TovrelServices/Model/StripContent.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/PrependableList.h"
#include "TovrelCore/Presentation/ClipBurstGrouper.h"
#include "TovrelCore/Search/SearchQueryEngine.h"
#include "TovrelServices/Model/LoadedClips.h"

namespace quellio {
namespace {

constexpr ClipBurstGrouper::Rules kBurstRules{.allowFolding = StripContent::kAllowBurstFolding};

// A date range moves with the clock, so its result ages. It lasts long enough for all the reads of one keystroke.
constexpr double kDateRangeResultSeconds = 1;

}  // namespace

void StripContent::setPinboardID(std::optional<Uuid> id) {
    pinboardID_ = id;
    refreshedAt_.reset();
}

void StripContent::setQuery(SearchQuery query) {
    query_ = std::move(query);
    refreshedAt_.reset();
}

void StripContent::toggleBurstExpanded(Uuid burstID) {
    if (expandedBurstIDs_.erase(burstID) == 0) expandedBurstIDs_.insert(burstID);
    entries_ = nullptr;
    displayItems_ = nullptr;
}

void StripContent::clipsDidChange() {
    std::erase_if(expandedBurstIDs_, [this](Uuid id) { return !clips_.find(id); });
    // Kept only while they can still serve: a history that lost clips, or was replaced, will need entries made anew.
    if (everything_ && !clips_.list()->countInFrontOf(*everything_)) {
        everything_ = nullptr;
        entriesOfEverything_ = nullptr;
    }
    refreshedAt_.reset();
}

ClipList StripContent::visibleItems() {
    refresh();
    return visible_;
}

StripEntryList StripContent::entries() {
    refresh();
    if (entries_) return entries_;
    if (kAllowBurstFolding) {
        entries_ = std::make_shared<const StripEntries>(
            ClipBurstGrouper::buildEntries(*visible_, kBurstRules, expandedBurstIDs_));
    } else {
        const ClipSequence& visible = *visible_;
        entries_ = std::make_shared<const StripEntries>(
            StripEntries::generatedInParallel(visible.size(), [&](std::size_t index) noexcept {
                if (index >= kUseCountPrefetchDistance) prefetchUseCount(visible[index - kUseCountPrefetchDistance]);
                return StavelStripEntry(visible[index]);
            }));
    }
    return entries_;
}

ClipList StripContent::displayItems() {
    if (!kAllowBurstFolding) return visibleItems();
    const StripEntryList shown = entries();
    if (!displayItems_) displayItems_ = makeClipList(ClipBurstGrouper::displayItems(*shown));
    return displayItems_;
}

std::vector<QuickClipFilter> StripContent::availableQuickFilters() {
    refresh();
    // Filtering finds them on its way; only the unfiltered history has none yet.
    if (!availableQuickFilters_)
        availableQuickFilters_ = SearchQueryEngine::availableQuickFilters(clips_.searchIndex());
    return *availableQuickFilters_;
}

std::optional<ClipBurst> StripContent::burstContaining(Uuid itemID) {
    if (!kAllowBurstFolding) return std::nullopt;
    return ClipBurstGrouper::burstContaining(itemID, *visibleItems(), kBurstRules);
}

// This and `pick` compare pointers: following each one to its id would drag a long history through the cache.
std::optional<std::size_t> StripContent::indexOf(std::optional<Uuid> id, const ClipList& list) const {
    const ClipRef clip = id ? clips_.find(*id) : nullptr;
    const auto found = clip ? std::ranges::find(*list, clip) : list->end();
    if (found == list->end()) return std::nullopt;
    return found - list->begin();
}

std::vector<ClipRef> StripContent::pick(const std::unordered_set<Uuid>& ids, const ClipList& list) const {
    std::unordered_set<const ClipItem*> wanted;
    for (const Uuid id : ids) {
        if (const ClipRef clip = clips_.find(id)) wanted.insert(clip.get());
    }
    std::vector<ClipRef> picked;
    for (auto clip = list->begin(); clip != list->end() && picked.size() < wanted.size(); ++clip) {
        if (wanted.contains(clip->get())) picked.push_back(*clip);
    }
    return picked;
}

bool StripContent::isCurrent() const {
    if (!refreshedAt_) return false;
    return query_.dateRange == DateRangeFilter::anyTime ||
           std::abs(Date::now() - *refreshedAt_) < kDateRangeResultSeconds;
}

void StripContent::refresh() {
    if (isCurrent()) return;
    refreshedAt_ = Date::now();
    if (showsEverything()) {
        availableQuickFilters_.reset();
        show(clips_.list());
    } else if (showsPinboard()) {
        filterPinboard();
    } else {
        auto result = SearchQueryEngine::filter(clips_.searchIndex(), query_, *refreshedAt_, Calendar::current());
        availableQuickFilters_ = std::move(result.availableQuickFilters);
        show(makeClipList(std::move(result.clips)));
    }
}

void StripContent::filterPinboard() {
    std::vector<ClipRef> clips = clips_.onPinboard(*pinboardID_);
    availableQuickFilters_ = SearchQueryEngine::availableQuickFilters(clips);
    if (query_.quickFilter) {
        std::erase_if(clips, [this](const ClipRef& clip) { return !matches(*query_.quickFilter, *clip); });
    }
    show(makeClipList(std::move(clips)));
}

void StripContent::show(ClipList visible) {
    if (visible == visible_ || *visible == *visible_) return;
    const ClipList previous = std::exchange(visible_, std::move(visible));
    if (previous == clips_.list() && entries_) {
        everything_ = previous;
        entriesOfEverything_ = entries_;
    }
    entries_ = entriesInFrontOf(*previous, entries_);
    if (!entries_ && everything_) entries_ = entriesInFrontOf(*everything_, entriesOfEverything_);
    if (visible_ == clips_.list()) {
        everything_ = nullptr;
        entriesOfEverything_ = nullptr;
    }
    displayItems_ = nullptr;
}

// A capture puts a clip in front of the history. While every clip is a card of its own, only the new ones need cards,
// and the list of the others is shared rather than built again over the whole history.
StripEntryList StripContent::entriesInFrontOf(const ClipSequence& previous, const StripEntryList& ofPrevious) const {
    if (kAllowBurstFolding || !ofPrevious) return nullptr;
    const std::optional<std::size_t> added = visible_->countInFrontOf(previous);
    if (!added) return nullptr;
    if (*added == 0) return ofPrevious;
    std::vector<StavelStripEntry> cards;
    cards.reserve(*added);
    for (const ClipRef& clip : std::span(*visible_).first(*added)) cards.emplace_back(clip);
    return std::make_shared<const StripEntries>(ofPrevious->prepending(cards));
}

}  // namespace quellio
