/*
 * Decides what the strip shows: the tab, the search query with its filters, and the state to
 * prepare before the panel opens. The tab and the query live in the strip object of the shared
 * state, and a setter that changes one posts a change to the observers. setSearchQuery is where
 * query changes come together; it moves the selection when the text differs, while a change of
 * filters alone leaves that to the caller. Opening the panel runs prepareForStavelShow, and
 * stageNextStavelShow does part of the same work ahead of it.
 */
#include <algorithm>
#include <utility>

#include "TovrelCore/Search/SearchQueryEngine.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

/// Pills are only worth showing when there is something to choose between.
bool offersChoice(const std::vector<QuickClipFilter>& available) {
    // A single kind of clip would make a pill that filters nothing out.
    return available.size() >= 2;
}

bool contains(const std::vector<QuickClipFilter>& filters, QuickClipFilter filter) {
    return std::ranges::find(filters, filter) != filters.end();
}

SearchQuery withoutQuickFilter(SearchQuery query) {
    query.quickFilter.reset();
    return query;
}

}  // namespace

std::optional<Uuid> AppModel::activePinboardID() const {
    return state_->strip.pinboardID();
}

void AppModel::setActivePinboardID(std::optional<Uuid> id) {
    // The same tab again posts no change, so observers are not woken for nothing.
    if (id == activePinboardID()) return;
    state_->strip.setPinboardID(id);
    state_->changes.post();
}

std::optional<Pinboard> AppModel::activePinboard() const {
    const std::optional<Uuid> id = activePinboardID();
    return id ? pinboardByID(*id) : std::nullopt;
}

const SearchQuery& AppModel::searchQuery() const {
    return state_->strip.query();
}

void AppModel::setSearchQuery(SearchQuery query) {
    if (query == searchQuery()) return;
    // Read before setQuery, since searchQuery() refers to the query that is about to be replaced.
    const bool hadText = !searchQuery().text.empty();
    const bool textChanged = query.text != searchQuery().text;
    const bool hasText = !query.text.empty();
    state_->strip.setQuery(std::move(query));
    state_->changes.post();

    // Only filters differ: the caller repairs the selection, as setQuickFilter does.
    if (!textChanged) return;
    if (hasText) {
        selectFirstResult();
    } else {
        ensureValidSelection();
    }
    // Counts a search once, as its text goes from empty to something. Typing "a" and then "ab"
    // counts at "a" only.
    if (!hadText) countFeature(UsageFeature::search);
}

void AppModel::setSearchText(std::string text) {
    SearchQuery query = searchQuery();
    query.text = std::move(text);
    setSearchQuery(std::move(query));
}

void AppModel::resetSearch() {
    setSearchQuery({});
    setShowAllFilters(false);
}

void AppModel::setQuickFilter(std::optional<QuickClipFilter> filter) {
    SearchQuery query = searchQuery();
    // Choosing the active filter again turns into no filter at all.
    query.quickFilter = filter == query.quickFilter ? std::nullopt : filter;
    if (query.quickFilter) {
        // A quick filter and a kind filter exclude each other; the newly chosen one wins.
        query.kindFilter.reset();
        countFeature(UsageFeature::quickFilter);
    }
    setSearchQuery(std::move(query));
    // setSearchQuery skips the selection when the text is unchanged, and the filter may just have
    // hidden the selected clips.
    ensureValidSelection();
}

void AppModel::clearQuickFilter() {
    if (searchQuery().quickFilter) setQuickFilter(std::nullopt);
}

// Drops a filter that no loaded choice supports any more. It stays while it is available and
// either has an alternative or a global search is running. The selection is left to the caller.
void AppModel::dropQuickFilterWithoutChoice() {
    const std::optional<QuickClipFilter> active = searchQuery().quickFilter;
    if (!active) return;
    const std::vector<QuickClipFilter> available = availableQuickFilters();
    const bool stays =
        contains(available, *active) && (offersChoice(available) || searchQuery().isGlobalSearchActive());
    if (!stays) setSearchQuery(withoutQuickFilter(searchQuery()));
}

ClipList AppModel::visibleItems() const {
    return state_->strip.visibleItems();
}

StripEntryList AppModel::stripEntries() const {
    return state_->strip.entries();
}

ClipList AppModel::stripDisplayItems() const {
    return state_->strip.displayItems();
}

std::vector<QuickClipFilter> AppModel::availableQuickFilters() const {
    return state_->strip.availableQuickFilters();
}

std::vector<QuickClipFilter> AppModel::surfacedQuickFilters() const {
    if (!settings().showToolbarTypeFilters) return {};
    const std::vector<QuickClipFilter> available = availableQuickFilters();
    std::vector<QuickClipFilter> surfaced;
    for (const QuickClipFilter filter : kAllQuickClipFilters) {
        const bool isActive = filter == searchQuery().quickFilter;
        // The active filter keeps its pill even when it has no clips or no alternative, so that it
        // can still be switched off. The order is that of kAllQuickClipFilters.
        if (isActive || (offersChoice(available) && contains(available, filter))) surfaced.push_back(filter);
    }
    return surfaced;
}

std::vector<std::string> AppModel::availableSourceApps() const {
    // Computed on the first request and kept in the state, also from this const method. Whoever
    // changes the loaded clips must reset it, or the list goes stale.
    if (!state_->sourceApps) state_->sourceApps = SearchQueryEngine::availableSourceApps(*items());
    return *state_->sourceApps;
}

CardTextPresentation AppModel::cardTextPresentation(const ClipItem& clip) const {
    const ClipRef loaded = itemByID(clip.id);
    // The remembered text is used only when the given clip is the loaded one or equal to it. A
    // differing version under the same id gets its own plain text below.
    if (loaded && (loaded.get() == &clip || *loaded == clip)) return state_->cardTexts.presentation(loaded);
    return {clip.plainText, Locale::current()};
}

std::optional<ClipBurst> AppModel::burstContaining(Uuid itemID) const {
    return state_->strip.burstContaining(itemID);
}

const std::unordered_set<Uuid>& AppModel::expandedBurstIDs() const {
    return state_->strip.expandedBurstIDs();
}

void AppModel::toggleBurstExpanded(Uuid burstID) {
    state_->strip.toggleBurstExpanded(burstID);
    state_->changes.post();
}

Date AppModel::stavelReferenceDate() const {
    return state_->stavelReferenceDate;
}

// The order matters: the search is cleared and retention applied before the first clip is
// selected, so the selection falls on a clip that is really there.
void AppModel::prepareForStavelShow(Date now) {
    state_->assign(state_->stavelReferenceDate, now);
    // Reads the request and withdraws it in one step, so one paste clears the search for one
    // opening.
    if (std::exchange(state_->clearSearchOnNextStavelShow, false)) resetSearchAfterPaste();
    refreshAccessibilityAccess();
    countFeature(UsageFeature::stavelOpened);
    if (!state_->hasLoadedStoreState) reload();
    applyRetentionIfDue(now);
    selectFirstResult();
}

void AppModel::stageNextStavelShow(Date now) {
    // Before the first load there is nothing to stage, and the loading itself is left to the
    // opening.
    if (!state_->hasLoadedStoreState) return;
    state_->assign(state_->stavelReferenceDate, now);
    // The request itself stays until the panel shows.
    if (state_->clearSearchOnNextStavelShow) resetSearchAfterPaste();
    selectFirstResult();
}

void AppModel::resetSearchAfterPaste() {
    if (searchQuery().isActive()) setSearchQuery({});
    setShowAllFilters(false);
}

}  // namespace quellio
