/*
 * Shows a clip enlarged and holds the state of the sheets and filters. Whether
 * onLoupeVisibilityChanged is set decides how the loupe appears: with a handler, the isLoupeOpen
 * flag is raised and the handler told; without one, previewingItem holds the clip for a preview
 * sheet. Opening and toggling meet in showInLoupe, and closeLoupe clears both forms.
 */
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {

bool AppModel::isLoupeActive() const {
    return isLoupeOpen() || previewingItem();
}

void AppModel::toggleLoupe() {
    // Toggling closes whichever form is in use before it looks for a clip, so closing works even
    // when nothing is selected.
    const bool usesPreviewSheet = !onLoupeVisibilityChanged;
    if (usesPreviewSheet && previewingItem()) return setPreviewingItem(nullptr);
    if (!usesPreviewSheet && isLoupeOpen()) return closeLoupe();

    const ClipRef clip = primarySelectedItem();
    if (!clip) return;
    if (!usesPreviewSheet) countFeature(UsageFeature::preview);
    showInLoupe(clip);
}

// The clip must not be null, as its id is read at once. It becomes the sole selection before it is
// shown.
void AppModel::openLoupe(ClipRef clip) {
    countFeature(UsageFeature::preview);
    selectSingle(clip->id);
    showInLoupe(std::move(clip));
}

void AppModel::showInLoupe(ClipRef clip) {
    state_->assign(state_->stavelReferenceDate, Date::now());
    if (!onLoupeVisibilityChanged) return setPreviewingItem(std::move(clip));
    // The flag is set before the handler runs, so a handler that asks isLoupeOpen gets the new
    // answer. Closing keeps the same order.
    setLoupeOpen(true);
    callIfSet(onLoupeVisibilityChanged, true);
}

void AppModel::closeLoupe() {
    // With the loupe already closed, the handler is not called again and the selection stays
    // untouched; a preview is still cleared.
    if (isLoupeOpen()) {
        setLoupeOpen(false);
        callIfSet(onLoupeVisibilityChanged, false);
        ensureValidSelection();
    }
    setPreviewingItem(nullptr);
}

bool AppModel::isLoupeOpen() const {
    return state_->isLoupeOpen;
}

void AppModel::setLoupeOpen(bool isOpen) {
    state_->assign(state_->isLoupeOpen, isOpen);
}

bool AppModel::isSearchFocused() const {
    return state_->isSearchFocused;
}

void AppModel::setSearchFocused(bool isFocused) {
    state_->assign(state_->isSearchFocused, isFocused);
}

bool AppModel::showAllFilters() const {
    return state_->showAllFilters;
}

void AppModel::setShowAllFilters(bool show) {
    state_->assign(state_->showAllFilters, show);
}

ClipRef AppModel::previewingItem() const {
    return state_->previewingItem;
}

// Null ends the preview. The ClipRef stays as given until it is set again, so a changed clip has
// to be passed in anew.
void AppModel::setPreviewingItem(ClipRef clip) {
    state_->assign(state_->previewingItem, std::move(clip));
}

ClipRef AppModel::editingItem() const {
    return state_->editingItem;
}

void AppModel::setEditingItem(ClipRef clip) {
    state_->assign(state_->editingItem, std::move(clip));
}

ClipRef AppModel::renamingItem() const {
    return state_->renamingItem;
}

void AppModel::setRenamingItem(ClipRef clip) {
    state_->assign(state_->renamingItem, std::move(clip));
}

bool AppModel::isPresentingNewItem() const {
    return state_->isPresentingNewItem;
}

void AppModel::setPresentingNewItem(bool isPresenting) {
    state_->assign(state_->isPresentingNewItem, isPresenting);
}

bool AppModel::isPresentingShortcutsSheet() const {
    return state_->isPresentingShortcutsSheet;
}

void AppModel::setPresentingShortcutsSheet(bool isPresenting) {
    state_->assign(state_->isPresentingShortcutsSheet, isPresenting);
}

const std::optional<Pinboard>& AppModel::editingPinboard() const {
    return state_->editingPinboard;
}

void AppModel::setEditingPinboard(std::optional<Pinboard> pinboard) {
    state_->assign(state_->editingPinboard, std::move(pinboard));
}

bool AppModel::isPresentingNewPinboard() const {
    return state_->isPresentingNewPinboard;
}

void AppModel::setPresentingNewPinboard(bool isPresenting) {
    state_->assign(state_->isPresentingNewPinboard, isPresenting);
    // Dismissal forgets the clips to pin, so that a later new pinboard does not inherit them.
    if (!isPresenting) state_->assign(state_->newPinboardPinTargetIDs, {});
}

const std::vector<Uuid>& AppModel::newPinboardPinTargetIDs() const {
    return state_->newPinboardPinTargetIDs;
}

void AppModel::presentNewPinboard(std::vector<Uuid> pinning) {
    // The targets are in place before the sheet is presented; presenting it leaves them alone.
    state_->assign(state_->newPinboardPinTargetIDs, std::move(pinning));
    setPresentingNewPinboard(true);
}

}  // namespace quellio
