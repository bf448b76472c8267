#pragma once

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "TovrelCore/Search/SearchQuery.h"
#include "TovrelServices/Model/AppModel.h"

namespace quellio {

class LoadedClips;

/// What the strip shows of the loaded clips, given the tab and the query. Each value is worked out when it is first
/// read after a change, and a list that comes out as it was keeps its pointer.
class StripContent {
public:
    static constexpr bool kAllowBurstFolding = false;

    explicit StripContent(const LoadedClips& clips) : clips_(clips) {}

    std::optional<Uuid> pinboardID() const { return pinboardID_; }
    const SearchQuery& query() const { return query_; }
    const std::unordered_set<Uuid>& expandedBurstIDs() const { return expandedBurstIDs_; }
    /// The clipboard history with no search and no filter, where every loaded clip is on show.
    bool showsEverything() const { return !pinboardID_ && !query_.isActive(); }
    /// A global search looks beyond the tab.
    bool showsPinboard() const { return pinboardID_ && !query_.isGlobalSearchActive(); }

    void setPinboardID(std::optional<Uuid> id);
    void setQuery(SearchQuery query);
    void toggleBurstExpanded(Uuid burstID);
    void clipsDidChange();

    ClipList visibleItems();
    StripEntryList entries();
    ClipList displayItems();
    std::vector<QuickClipFilter> availableQuickFilters();
    std::optional<ClipBurst> burstContaining(Uuid itemID);

    /// The clip's position in one of the lists above.
    std::optional<std::size_t> indexOf(std::optional<Uuid> id, const ClipList& list) const;
    /// The clips of such a list that have one of the ids, in the list's order.
    std::vector<ClipRef> pick(const std::unordered_set<Uuid>& ids, const ClipList& list) const;

private:
    bool isCurrent() const;
    void refresh();
    void filterPinboard();
    void show(ClipList visible);
    /// The entries of the list on show, from those of `previous` when it only lacked clips in front; else null.
    StripEntryList entriesInFrontOf(const ClipSequence& previous, const StripEntryList& ofPrevious) const;

    const LoadedClips& clips_;
    std::optional<Uuid> pinboardID_;
    SearchQuery query_;
    std::unordered_set<Uuid> expandedBurstIDs_;

    /// Absent after a change of what the values below are made from.
    std::optional<Date> refreshedAt_;
    ClipList visible_ = makeClipList();
    StripEntryList entries_;
    ClipList displayItems_;
    std::optional<std::vector<QuickClipFilter>> availableQuickFilters_;
    /// The whole history and its entries, kept while something else is on show: letting go of them at the first
    /// keystroke of a search, and making them again when it is cleared, would each walk the whole history.
    ClipList everything_;
    StripEntryList entriesOfEverything_;
};

}  // namespace quellio
