/*
 * Keeps the selection, made of a set of ids, a primary clip that has the focus and an anchor from
 * which ranges extend, and moves it in step with the strip. Positions for moving and extending
 * count in stripDisplayItems, so the keys follow the cards on show. When the tab or the search
 * changes, ensureValidSelection brings the selection back inside the strip. The tab commands
 * therefore change the tab and the search first and settle the selection last.
 */
#include <algorithm>
#include <span>

#include "TovrelCore/Search/SearchQueryEngine.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

std::unordered_set<Uuid> idsOf(std::span<const ClipRef> clips) {
    std::unordered_set<Uuid> ids;
    ids.reserve(clips.size());
    for (const ClipRef& clip : clips) ids.insert(clip->id);
    return ids;
}

std::optional<Uuid> firstID(std::span<const ClipRef> clips) {
    return clips.empty() ? std::nullopt : std::optional(clips.front()->id);
}

}  // namespace

const std::unordered_set<Uuid>& AppModel::selectedItemIDs() const {
    return state_->selection.ids;
}

std::optional<Uuid> AppModel::primarySelectedID() const {
    return state_->selection.primary;
}

std::optional<Uuid> AppModel::selectionAnchorID() const {
    return state_->selection.anchor;
}

ClipRef AppModel::primarySelectedItem() const {
    const ClipList visible = visibleItems();
    if (visible->empty()) return nullptr;
    // A primary that is missing or hidden falls back to position 0, which exists because the list
    // is not empty.
    return (*visible)[state_->strip.indexOf(primarySelectedID(), visible).value_or(0)];
}

std::vector<ClipRef> AppModel::selectedItemsInScreenOrder() const {
    return state_->strip.pick(selectedItemIDs(), visibleItems());
}

std::vector<ClipRef> AppModel::orderedSelectedItems() const {
    std::vector<ClipRef> clips = selectedItemsInScreenOrder();
    // Anywhere but on a pinboard the screen order is newest first.
    if (!state_->strip.showsPinboard()) std::ranges::reverse(clips);
    return clips;
}

void AppModel::selectSingle(Uuid id) {
    state_->assign(state_->selection, ClipSelection::only(id));
    if (isLoupeOpen()) callIfSet(onLoupeAnchorNeedsUpdate);
}

void AppModel::toggleSelection(Uuid id) {
    ClipSelection selection = state_->selection;
    // The insert both adds the id and tells whether it was new. An id that was already there is
    // removed instead, unless it is the last one: toggling never empties the selection.
    if (selection.ids.insert(id).second) {
        selection.primary = id;
        // An anchor that is already set stays; the toggled clip becomes the anchor only when there
        // was none.
        selection.anchor = selection.anchor.value_or(id);
    } else if (selection.ids.size() > 1) {
        selection.ids.erase(id);
        // Removing the primary passes the focus to the first remaining clip in screen order.
        if (selection.primary == id) selection.primary = firstID(state_->strip.pick(selection.ids, visibleItems()));
    }
    state_->assign(state_->selection, std::move(selection));
}

void AppModel::extendSelection(Uuid to) {
    const ClipList strip = stripDisplayItems();
    const std::optional<std::size_t> target = state_->strip.indexOf(to, strip);
    if (!target) return;

    // The range starts at the anchor, else at the primary, else at the first card. That card
    // exists, since the target was found in the strip.
    const Uuid anchorID = selectionAnchorID().value_or(primarySelectedID().value_or(strip->front()->id));
    const std::optional<std::size_t> anchor = state_->strip.indexOf(anchorID, strip);
    // A start that is no longer on show gives no range, so the target is selected alone.
    if (!anchor) return selectSingle(to);

    // The target may lie on either side. Anchor 5 and target 2 give first 2, last 5 and a span of
    // 5 - 2 + 1 = 4 cards, both ends included.
    const auto [first, last] = std::minmax(*anchor, *target);
    const auto range = std::span(*strip).subspan(first, last - first + 1);
    // The target becomes primary, so the next step goes on from it, while a set anchor stays and
    // the range can shrink again.
    state_->assign(state_->selection, {.ids = idsOf(range), .primary = to, .anchor = selectionAnchorID()});
}

void AppModel::selectAllVisible() {
    const ClipList strip = stripDisplayItems();
    const std::optional<Uuid> first = firstID(*strip);
    const std::optional<Uuid> primary = primarySelectedID() ? primarySelectedID() : first;
    state_->assign(state_->selection, {.ids = idsOf(*strip), .primary = primary, .anchor = first});
}

void AppModel::moveSelection(int by, bool extend) {
    const ClipList strip = stripDisplayItems();
    if (strip->empty()) return;
    const auto current = static_cast<std::ptrdiff_t>(state_->strip.indexOf(primarySelectedID(), strip).value_or(0));
    // Signed arithmetic lets the sum go below zero before it is clamped. At position 1 of 5, a
    // step of -3 gives -2 and lands on 0; a step of 9 gives 10 and lands on 4.
    const Uuid target = (*strip)[std::clamp<std::ptrdiff_t>(current + by, 0, std::ssize(*strip) - 1)]->id;
    if (extend) {
        extendSelection(target);
    } else {
        selectSingle(target);
    }
}

void AppModel::selectFirst() {
    if (const ClipList strip = stripDisplayItems(); !strip->empty()) selectSingle(strip->front()->id);
}

void AppModel::selectLast() {
    if (const ClipList strip = stripDisplayItems(); !strip->empty()) selectSingle(strip->back()->id);
}

void AppModel::selectFirstResult() {
    if (stripDisplayItems()->empty()) {
        // With no card to select, this clears the selection and closes an open loupe.
        ensureValidSelection();
    } else {
        selectFirst();
    }
}

// Three outcomes: the primary is still shown and hidden ids are dropped; it is not, and the first
// card is selected alone; or the strip is empty, and so is the selection.
void AppModel::ensureValidSelection() {
    const ClipList strip = stripDisplayItems();
    std::unordered_set<Uuid> stillShown = idsOf(state_->strip.pick(selectedItemIDs(), strip));
    if (primarySelectedID() && stillShown.contains(*primarySelectedID())) {
        // Only the ids are replaced, so the primary and the anchor keep their values.
        state_->assign(state_->selection.ids, std::move(stillShown));
    } else if (!strip->empty()) {
        state_->assign(state_->selection, ClipSelection::only(strip->front()->id));
    } else {
        state_->assign(state_->selection, {});
        if (isLoupeOpen()) closeLoupe();
    }
}

void AppModel::selectRestored(const std::vector<std::pair<Uuid, ClipRef>>& restored) {
    // An undone edit or reorder leaves the clips where they are, and the selection with them: the whole pinboard
    // that a drag renumbered must not end up selected for the next Delete.
    std::unordered_set<Uuid> wanted;
    std::optional<Uuid> home;
    for (const auto& [id, before] : restored) {
        const ClipRef now = itemByID(id);
        // Skips clips that are still gone and those that stayed on their pinboard. A null before
        // means the undo brought the clip back, which counts even if it is on no pinboard.
        if (!now || (before && before->pinboardID == now->pinboardID)) continue;
        // The first clip that counts decides which tab to turn to if none of them is on show.
        if (wanted.empty()) home = now->pinboardID;
        wanted.insert(id);
    }
    if (wanted.empty()) return;
    std::vector<ClipRef> shown = state_->strip.pick(wanted, stripDisplayItems());
    if (shown.empty()) {
        // Undone on a pinboard's tab, a move out of it: the clips are shown where they went back to.
        if (home == activePinboardID()) return;  // hidden by the search, which stays as it is
        selectTab(home);
        // Picked again, since the tab and perhaps the search have changed the strip.
        shown = state_->strip.pick(wanted, stripDisplayItems());
        if (shown.empty()) return;
    }
    const Uuid first = shown.front()->id;
    state_->assign(state_->selection, {.ids = idsOf(shown), .primary = first, .anchor = first});
    if (isLoupeOpen()) callIfSet(onLoupeAnchorNeedsUpdate);
}

void AppModel::switchPinboard(int delta) {
    if (pinboards().empty()) return;
    // The history is the tab without an id and comes first, so the pinboards start at index 1.
    std::vector<std::optional<Uuid>> tabs = {std::nullopt};
    for (const Pinboard& pinboard : pinboards()) tabs.emplace_back(pinboard.id);

    // A tab that is gone is "found" at the end, which wraps around to the history.
    const std::ptrdiff_t current = std::ranges::find(tabs, activePinboardID()) - tabs.begin();
    const std::ptrdiff_t count = std::ssize(tabs);
    // The remainder keeps the sign of delta, so count is added before the last remainder. With 4
    // tabs, going -1 from tab 0 gives (0 - 1 + 4) % 4 = 3, the last tab.
    setActivePinboardID(tabs[(current + delta % count + count) % count]);
    resetSearch();
    setSearchFocused(false);
    // Needed although resetSearch may move the selection: it does so only when the search text
    // changed, not for a tab change alone.
    ensureValidSelection();
}

void AppModel::selectTab(std::optional<Uuid> pinboardID) {
    setActivePinboardID(pinboardID);
    if (searchQuery().isActive()) resetSearch();
    setSearchFocused(false);
    ensureValidSelection();
}

void AppModel::jumpToHomeLocation(ClipRef clip) {
    if (!clip) clip = primarySelectedItem();
    if (!clip) return;
    // Worked out before the tab and the search change, because it depends on both as they are now.
    const std::optional<ItemHomeLocation> home = SearchQueryEngine::jumpDestination(
        *clip, pinboards(), searchQuery().isGlobalSearchActive(), activePinboardID());
    if (!home) return;

    // The tab comes first: a search cleared on an empty tab would close the loupe on the way.
    setActivePinboardID(home->pinboardID);
    resetSearch();
    setSearchFocused(false);
    selectSingle(clip->id);
}

}  // namespace quellio
