/*
 * Compiles the query once, splits the index into parts and filters them on the shared worker pool.
 * Within a part, fingerprints first thin out the haystacks, and the survivors then face the exact
 * tests while the memory of those further ahead is being fetched. Each part collects its clips and
 * the quick filters they offer, and these are joined in part order, which preserves the order of
 * the list. The menus of filters and source apps and the target of the jump command are worked out
 * separately, without a compiled query.
 */
#include "TovrelCore/Search/SearchQueryEngine.h"

#include <algorithm>
#include <bitset>
#include <iterator>
#include <ranges>
#include <unordered_set>

#include "TovrelCore/Base/Locale.h"
#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Base/WorkerPool.h"

namespace quellio::SearchQueryEngine {
namespace {

/// Clips lie scattered over the heap, and waiting for memory would otherwise be most of a keystroke.
constexpr std::size_t kPrefetchDistance = 8;
constexpr std::size_t kClipsForOneThread = 2'048;

/// Everything of a query but its quick filter, with the work done that is the same for every clip.
class CompiledQuery {
public:
    CompiledQuery(const SearchQuery& query, Date now, const Calendar& calendar) : kind_(query.kindFilter) {
        if (query.sourceAppFilter) foldedSourceApp_ = foldedForSearch(*query.sourceAppFilter);
        // The window is fixed here, so all parts of one search judge dates by the same `now`.
        if (query.dateRange != DateRangeFilter::anyTime) dates_.emplace(query.dateRange, now, calendar);
        for (const std::string_view word : text::words(query.text)) terms_.emplace_back(word);
    }

    /// The haystacks that are worth reading.
    template <std::ranges::range Haystacks>
    std::vector<const SearchHaystack*> candidatesIn(const Haystacks& haystacks) const {
        std::vector<const SearchHaystack*> candidates;
        candidates.reserve(std::ranges::size(haystacks));
        for (const SearchHaystack& haystack : haystacks) {
            const auto mayOccur = [&](const SearchTerm& term) { return haystack.mayContain(term); };
            // Every term must possibly occur. A query without words rules nothing out, so all
            // haystacks become candidates. A pass here is no proof of a match; `matches` decides
            // that.
            if (std::ranges::all_of(terms_, mayOccur)) candidates.push_back(&haystack);
        }
        return candidates;
    }

    bool readsTextOf(const SearchHaystack& haystack) const {
        return std::ranges::any_of(terms_, [&](const SearchTerm& term) { return haystack.readsTextFor(term); });
    }

    // The terms come last, so a clip refused for its kind, date or source app never has its texts
    // searched.
    bool matches(const SearchHaystack& haystack) const {
        const ClipItem& clip = *haystack.clip();
        if (kind_ && clip.kind != *kind_) return false;
        if (dates_ && !dates_->matches(clip.createdAt)) return false;
        // Whole names are compared, ignoring case: "mail" accepts "Mail" but not "Mailbox".
        if (foldedSourceApp_ && foldedForSearch(clip.sourceAppName) != *foldedSourceApp_) return false;
        return std::ranges::all_of(terms_, [&](const SearchTerm& term) { return haystack.contains(term); });
    }

private:
    std::optional<ClipKind> kind_;
    std::optional<std::string> foldedSourceApp_;
    std::optional<DateWindow> dates_;
    std::vector<SearchTerm> terms_;
};

class QuickFilterSet {
public:
    void insert(QuickClipFilter filter) { members_.set(static_cast<std::size_t>(filter)); }

    std::vector<QuickClipFilter> inPillOrder() const {
        std::vector<QuickClipFilter> filters;
        // Walks the fixed pill order, so the order of insertion has no effect.
        for (const QuickClipFilter filter : kAllQuickClipFilters) {
            if (members_.test(static_cast<std::size_t>(filter))) filters.push_back(filter);
        }
        return filters;
    }

private:
    std::bitset<kAllQuickClipFilters.size()> members_;

    friend QuickFilterSet operator|(QuickFilterSet one, const QuickFilterSet& other) {
        one.members_ |= other.members_;
        return one;
    }
};

/// What one part of the history gives a query.
struct PartResult {
    std::vector<ClipRef> clips;
    QuickFilterSet offered;
};

template <std::ranges::range Haystacks>
PartResult filterPart(const CompiledQuery& compiled, const Haystacks& haystacks,
                      std::optional<QuickClipFilter> quickFilter) {
    const std::vector<const SearchHaystack*> candidates = compiled.candidatesIn(haystacks);
    PartResult result;
    result.clips.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // With ten candidates, the first two rounds fetch candidates 8 and 9 and the later rounds
        // fetch nothing. The first eight are read without this help.
        if (i + kPrefetchDistance < candidates.size()) {
            const SearchHaystack& ahead = *candidates[i + kPrefetchDistance];
            ahead.prefetch(compiled.readsTextOf(ahead));
        }
        const SearchHaystack& haystack = *candidates[i];
        if (!compiled.matches(haystack)) continue;
        // Recorded before the quick filter is applied, so choosing one pill does not make the
        // others vanish from the offer.
        result.offered.insert(haystack.offeredFilter());
        if (!quickFilter || matches(*quickFilter, haystack.offeredFilter())) result.clips.push_back(haystack.clip());
    }
    return result;
}

/// How many parts a search of `clips` clips is split into: one below a few thousand. Above, reading the clips' texts
/// and raising the counts of those that match, scattered over memory, is most of a keystroke, and the waits of several
/// threads overlap.
std::size_t partsFor(std::size_t clips) {
    return WorkerPool::shared().partsFor(clips, kClipsForOneThread);
}

}  // namespace

Result filter(const SearchIndex& index, const SearchQuery& query, Date now, const Calendar& calendar) {
    const CompiledQuery compiled(query, now, calendar);
    const auto haystacks = index.haystacks();
    const std::size_t count = std::ranges::size(haystacks);
    // At least one part is needed even for an empty index: the bounds below divide by the number
    // of parts, and the join starts from the first.
    std::vector<PartResult> parts(partsFor(count));
    const auto filterPartOf = [&](std::size_t part) {
        // Neighbouring parts share a bound, so no clip is lost or taken twice. Ten clips in three
        // parts give 0 to 3, 3 to 6 and 6 to 10.
        const auto from = static_cast<std::ptrdiff_t>(count * part / parts.size());
        const auto to = static_cast<std::ptrdiff_t>(count * (part + 1) / parts.size());
        // Each part writes to its own slot and shares the compiled query read-only, so no lock is
        // taken here.
        parts[part] = filterPart(compiled, std::ranges::subrange(haystacks.begin() + from, haystacks.begin() + to),
                                 query.quickFilter);
    };
    // The join below reads every slot, so it depends on all parts having finished when this
    // returns.
    WorkerPool::shared().run(parts.size(), filterPartOf);
    // The first part's clips are kept where they are; the others follow them in order.
    PartResult& joined = parts.front();
    std::size_t total = 0;
    for (const PartResult& part : parts) total += part.clips.size();
    joined.clips.reserve(total);
    for (PartResult& part : parts | std::views::drop(1)) {
        std::ranges::move(part.clips, std::back_inserter(joined.clips));
        joined.offered = joined.offered | part.offered;
    }
    return {.clips = std::move(joined.clips), .availableQuickFilters = joined.offered.inPillOrder()};
}

std::vector<QuickClipFilter> availableQuickFilters(const SearchIndex& index) {
    QuickFilterSet offered;
    for (const SearchHaystack& haystack : index.haystacks()) offered.insert(haystack.offeredFilter());
    return offered.inPillOrder();
}

std::vector<QuickClipFilter> availableQuickFilters(std::span<const ClipRef> clips) {
    QuickFilterSet offered;
    for (const ClipRef& clip : clips) offered.insert(quickFilterOfferedBy(*clip));
    return offered.inPillOrder();
}

std::vector<std::string> availableSourceApps(std::span<const ClipRef> clips) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    for (const ClipRef& clip : clips) {
        const std::string_view name = text::trimmed(clip->sourceAppName);
        // Names that differ just in case or outer white space count as one, and the first spelling
        // met is kept: " Mail" followed by "mail" yields "Mail". Blank names are left out.
        if (!name.empty() && seen.insert(foldedForSearch(name)).second) names.emplace_back(name);
    }
    Locale::current().sortIgnoringCase(names);
    return names;
}

std::optional<ItemHomeLocation> jumpDestination(const ClipItem& clip, std::span<const Pinboard> pinboards,
                                                bool currentlySearching, std::optional<Uuid> activePinboardID) {
    // The order of the cases matters. On a pinboard outside a search, the jump leads to the
    // history even if the clip has a pinboard.
    if (!currentlySearching && activePinboardID) return ItemHomeLocation::clipboardHistory();
    for (const Pinboard& pinboard : pinboards) {
        if (pinboard.id == clip.pinboardID) return ItemHomeLocation::pinboard(pinboard.id, pinboard.name);
    }
    // No listed pinboard holds the clip. A search can still lead to the history, but outside one
    // the history is already the tab on show.
    if (currentlySearching) return ItemHomeLocation::clipboardHistory();
    return std::nullopt;
}

}  // namespace quellio::SearchQueryEngine
