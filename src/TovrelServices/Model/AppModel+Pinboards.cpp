/*
 * Carries out the commands that pin clips and that create, edit, delete and reorder pinboards.
 * Each writes to the store first, through a wrapper that turns an error into a toast and answers
 * false, and reloads the model only after success. Reordering builds the complete new list of ids
 * with moveOnto and hands the whole list to the store.
 */
#include <algorithm>

#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

constexpr std::string_view kReorderFailurePrefix = "Reorder failed: ";

/// Gives the dragged id the target's place. Returns false, having moved nothing, unless they are two ids of the list.
bool moveOnto(std::vector<Uuid>& ids, Uuid draggedID, Uuid targetID) {
    const auto dragged = std::ranges::find(ids, draggedID);
    const auto target = std::ranges::find(ids, targetID);
    if (dragged == ids.end() || target == ids.end() || dragged == target) return false;
    // Taken as an index before the erase, which invalidates the iterators. From A B C D, dragging
    // A onto C gives place 2: B C D after the erase, B C A D after the insert. Dragging D onto B
    // gives place 1 and A D B C.
    const auto place = target - ids.begin();
    ids.erase(dragged);
    ids.insert(ids.begin() + place, draggedID);
    return true;
}

}  // namespace

void AppModel::pinItems(std::vector<Uuid> ids, std::optional<Uuid> pinboardID) {
    if (!tryStore("Pin failed: ", [&] { store().pinItems(ids, pinboardID); })) return;
    reloadPinboardsAndClips(ids);
    // Without a pinboard this was an unpin, which is not counted.
    if (pinboardID) countFeature(UsageFeature::pin);
}

void AppModel::createPinboard(std::string_view name, PinboardColor color, std::vector<Uuid> pinning) {
    if (text::isBlank(name)) return;
    Uuid id;
    const auto create = [&] { id = store().createPinboard(text::trimmed(name), color).id; };
    if (!tryStore("Could not create pinboard: ", create)) return;
    reloadPinboardsAndClips({});
    // A failure here shows its own toast; the pinboard exists by then and is opened all the same.
    if (!pinning.empty()) pinItems(std::move(pinning), id);

    setActivePinboardID(id);
    countFeature(UsageFeature::pinboardCreated);
    ensureValidSelection();
}

void AppModel::updatePinboard(Uuid id, std::string_view name, PinboardColor color) {
    if (text::isBlank(name)) return;
    const auto update = [&] { store().updatePinboard(id, text::trimmed(name), color); };
    if (tryStore("Could not update pinboard: ", update)) reloadPinboardsAndClips({});
}

void AppModel::deletePinboard(Uuid id) {
    if (!tryRemovingFromStore("Could not delete pinboard: ", [&] { store().deletePinboard(id); })) return;
    purgeExports();
    // The loaded clips have not been reloaded yet, so they still name the clips that were on the
    // deleted pinboard and now need refreshing.
    reloadPinboardsAndClips(state_->clips.idsOnPinboard(id));
}

void AppModel::movePinboard(Uuid draggedID, Uuid targetID) {
    std::vector<Uuid> ids;
    for (const Pinboard& pinboard : pinboards()) ids.push_back(pinboard.id);
    // A drop on itself or on an unknown id ends here, without a write to the store.
    if (!moveOnto(ids, draggedID, targetID)) return;
    if (tryStore(kReorderFailurePrefix, [&] { store().reorderPinboards(ids); })) reloadPinboardsAndClips({});
}

void AppModel::reorderPinboardItem(Uuid draggedID, Uuid targetID) {
    const std::optional<Uuid> pinboardID = activePinboardID();
    if (!pinboardID) return;
    // The whole pinboard: renumbering only what a filter lets through would scramble the rest.
    std::vector<Uuid> ids = state_->clips.idsOnPinboard(*pinboardID);
    if (!moveOnto(ids, draggedID, targetID)) return;
    if (tryStore(kReorderFailurePrefix, [&] { store().reorderItems(*pinboardID, ids); })) reloadPinboardsAndClips(ids);
}

}  // namespace quellio
