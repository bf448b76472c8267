/*
 * Keeps the same clips in three forms that have to agree: the list in date order, the map from id
 * to clip and the search index. A full reload and a small merge are the two ways in, and both
 * compare incoming clips with those found in the map before they build a new list. A published
 * list is never altered; a new one takes its place, so whoever still holds the old one can go on
 * reading it.
 */
#include "TovrelServices/Model/LoadedClips.h"

#include <algorithm>
#include <limits>
#include <span>

#include "TovrelCore/Clips/LongClipLists.h"

namespace quellio {
namespace {

/// What takes each clip's place in the list; null for nothing.
using Replacements = std::unordered_map<const ClipItem*, ClipRef>;

// Clips with no order of their own count as the largest number and so go last, and ties go to the
// newer clip. Orders 2, none and 1 come out as 1, 2, none.
bool comesFirstOnPinboard(const ClipRef& a, const ClipRef& b) {
    constexpr std::int64_t kUnordered = std::numeric_limits<std::int64_t>::max();
    const std::int64_t orderOfA = a->pinboardOrder.value_or(kUnordered);
    const std::int64_t orderOfB = b->pinboardOrder.value_or(kUnordered);
    return orderOfA != orderOfB ? orderOfA < orderOfB : a->createdAt > b->createdAt;
}

void appendReplacing(std::vector<ClipRef>& result, std::span<const ClipRef> clips, const Replacements& replacements) {
    LongClipLists::forEach(clips, [&](const ClipRef& clip) {
        const auto replacement = replacements.find(clip.get());
        if (replacement == replacements.end()) {
            result.push_back(clip);
        } else if (replacement->second) {
            result.push_back(replacement->second);
        }
    });
}

// The clips must already be newest first for the binary search to hold. On a tie the new clip goes
// before the old: 20 put into 30, 20, 10 lands at index 1.
void insertByDate(std::vector<ClipRef>& clips, const ClipRef& clip) {
    const auto isNewer = [&](const ClipRef& other) { return other->createdAt > clip->createdAt; };
    clips.insert(std::ranges::partition_point(clips, isNewer), clip);
}

}  // namespace

ClipRef LoadedClips::find(Uuid id) const {
    const auto found = byID_.find(id);
    return found == byID_.end() ? nullptr : found->second;
}

std::vector<ClipRef> LoadedClips::onPinboard(Uuid pinboardID) const {
    std::vector<ClipRef> clips;
    std::ranges::copy_if(*list_, std::back_inserter(clips),
                         [&](const ClipRef& clip) { return clip->pinboardID == pinboardID; });
    std::ranges::stable_sort(clips, comesFirstOnPinboard);
    return clips;
}

std::vector<Uuid> LoadedClips::idsOnPinboard(Uuid pinboardID) const {
    std::vector<Uuid> ids;
    for (const ClipRef& clip : onPinboard(pinboardID)) ids.push_back(clip->id);
    return ids;
}

// Walks from the oldest end and stops at the first clip that is not older, so the cost depends on
// the old clips alone. With dates 50, 40, 30 and a cutoff of 40, only 30 is visited. The ids come
// out oldest first.
std::vector<Uuid> LoadedClips::unpinnedIDsOlderThan(Date cutoff) const {
    std::vector<Uuid> ids;
    for (auto clip = list_->rbegin(); clip != list_->rend() && (*clip)->createdAt < cutoff; ++clip) {
        if (!(*clip)->isPinned()) ids.push_back((*clip)->id);
    }
    return ids;
}

bool LoadedClips::replaceAll(const ClipList& stored) {
    ClipSequence clips = ClipSequence::generated(stored->size(), [&](std::size_t index) {
        const ClipRef& storedClip = (*stored)[index];
        const ClipRef loaded = find(storedClip->id);
        return loaded && *loaded == *storedClip ? loaded : storedClip;
    });
    std::unordered_map<Uuid, ClipRef> byID;
    byID.reserve(clips.size());
    for (const ClipRef& clip : clips) byID.emplace(clip->id, clip);
    // The loop over the stored clips looked up the old map, so it can be replaced only now.
    byID_ = std::move(byID);
    if (clips == *list_) return false;
    searchIndex_.update(clips);
    list_ = std::make_shared<const ClipSequence>(std::move(clips));
    return true;
}

// Whether each clip, inserted in turn, would come first: what a capture almost always is.
bool LoadedClips::goInFront(const std::vector<ClipRef>& arrivals) const {
    const ClipItem* newest = list_->empty() ? nullptr : list_->front().get();
    for (const ClipRef& clip : arrivals) {
        if (newest && newest->createdAt > clip->createdAt) return false;
        newest = clip.get();
    }
    return true;
}

bool LoadedClips::merge(std::vector<ClipItem> storedClips, const std::vector<Uuid>& removedIDs) {
    Replacements replacements;
    std::vector<ClipRef> arrivals;
    for (const Uuid id : removedIDs) {
        // Taking the clip out of the map first means that a stored clip with the same id counts as
        // new below.
        if (const auto removed = byID_.extract(id)) replacements[removed.mapped().get()] = nullptr;
    }
    for (ClipItem& stored : storedClips) {
        const ClipRef loaded = find(stored.id);
        if (loaded && *loaded == stored) continue;

        const ClipRef clip = makeClipRef(std::move(stored));
        // A changed clip with the same date can be swapped in where it stands. With another date,
        // its old place is dropped and it is inserted like a new one.
        const bool keepsItsPlace = loaded && loaded->createdAt == clip->createdAt;
        if (loaded) replacements[loaded.get()] = keepsItsPlace ? clip : nullptr;
        if (!keepsItsPlace) arrivals.push_back(clip);
        byID_[clip->id] = clip;
    }
    if (replacements.empty() && arrivals.empty()) return false;
    if (replacements.empty() && goInFront(arrivals)) {
        for (const ClipRef& clip : arrivals) searchIndex_.prepend(clip);
        // Each arrival goes before the last, so A then B must read B, A at the front of the list.
        std::ranges::reverse(arrivals);
        list_ = std::make_shared<const ClipSequence>(list_->prepending(arrivals));
        return true;
    }

    std::vector<ClipRef> clips;
    clips.reserve(list_->size() + arrivals.size());
    appendReplacing(clips, *list_, replacements);
    // The index has to match the list without the arrivals before they are added to it one at a
    // time.
    if (!replacements.empty()) searchIndex_.update(clips);
    for (const ClipRef& clip : arrivals) {
        insertByDate(clips, clip);
        if (clips.front() == clip) {
            searchIndex_.prepend(clip);
        } else {
            searchIndex_.update(clips);
        }
    }
    list_ = makeClipList(std::move(clips));
    return true;
}

}  // namespace quellio
