#pragma once

#include <unordered_map>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Search/SearchIndex.h"

namespace quellio {

/// The model's copy of the stored clips, newest first, with a lookup by id and the search index kept in step.
/// A clip that has not changed keeps its pointer, and so does a list in which nothing changed.
class LoadedClips {
public:
    const ClipList& list() const { return list_; }
    const SearchIndex& searchIndex() const { return searchIndex_; }
    /// Null when there is no such clip.
    ClipRef find(Uuid id) const;
    /// In the pinboard's own order.
    std::vector<ClipRef> onPinboard(Uuid pinboardID) const;
    std::vector<Uuid> idsOnPinboard(Uuid pinboardID) const;
    std::vector<Uuid> unpinnedIDsOlderThan(Date cutoff) const;

    /// Both return whether the list changed.
    bool replaceAll(const ClipList& stored);
    /// Takes in a few changes without looking at the other clips. A clip that is new, or has a new date, goes in front
    /// of the first that is not newer.
    bool merge(std::vector<ClipItem> storedClips, const std::vector<Uuid>& removedIDs = {});

private:
    bool goInFront(const std::vector<ClipRef>& arrivals) const;

    ClipList list_ = makeClipList();
    std::unordered_map<Uuid, ClipRef> byID_;
    SearchIndex searchIndex_;
};

}  // namespace quellio
