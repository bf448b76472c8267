/*
 * Pastes the chosen clips into the active app, or copies them for the user to paste. The entry
 * points gather clips and meet in performPaste, which settles on plain or rich text, asks the
 * panel to hide and hands over to deliverWithStackSync. There the stack is told whether a direct
 * paste is in flight or a manual one is awaited, with the clipboard's change count identifying the
 * delivery. A direct paste ends later in a completion, which counts the use and re-arms the stack,
 * or falls back to a manual paste.
 */
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio {
namespace {

constexpr Logger kPasteLog("paste");

const char* logLabel(bool flag) {
    return flag ? "true" : "false";
}

}  // namespace

void AppModel::pasteSelected(bool asPlainText) {
    performPaste(commandTargets(), asPlainText);
}

void AppModel::pasteItem(Uuid id, bool asPlainText) {
    if (const ClipRef clip = selectIfLoaded(id)) performPaste({clip}, asPlainText);
}

void AppModel::quickPaste(int slotOneBased, bool asPlainText) {
    const ClipList strip = stripDisplayItems();
    // Slots count from 1, so slot 1 is index 0, and with three clips slot 4 does nothing.
    // std::ssize keeps the comparison signed.
    if (slotOneBased < 1 || slotOneBased > std::ssize(*strip)) return;
    countFeature(UsageFeature::quickPaste);
    performPaste({(*strip)[slotOneBased - 1]}, asPlainText);
}

// Unlike `primarySelectedItem`, this lets no other clip stand in for one that has been deleted.
ClipRef AppModel::primaryCommandTarget() const {
    // A primary id that is no longer loaded gives null, so with no other clip selected
    // commandTargets is empty and performPaste returns without doing anything.
    return primarySelectedID() && !itemByID(*primarySelectedID()) ? nullptr : primarySelectedItem();
}

std::vector<ClipRef> AppModel::commandTargets() const {
    std::vector<ClipRef> clips = orderedSelectedItems();
    if (const ClipRef primary = primaryCommandTarget(); primary && clips.empty()) clips.push_back(primary);
    return clips;
}

ClipRef AppModel::selectIfLoaded(Uuid id) {
    ClipRef clip = itemByID(id);
    if (clip) selectSingle(id);
    return clip;
}

bool AppModel::pastesDirectly() const {
    return settings().pasteDestination == PasteDestination::activeApp;
}

void AppModel::performPaste(const std::vector<ClipRef>& clips, bool asPlainText) {
    if (clips.empty()) return;
    // The setting can turn plain text on but never off for a caller that asked for it.
    const bool isPlain = asPlainText || settings().alwaysPasteAsPlainText;
    // Checked before the panel is asked to hide, so a refused paste leaves it as it was.
    if (saysPicturesAreGone(clips, isPlain, "paste")) return;
    state_->clearSearchOnNextStavelShow = true;
    callIfSet(onStavelShouldHide, pastesDirectly());
    deliverWithStackSync(clips, isPlain, isPlain ? UsageFeature::pastePlainText : UsageFeature::paste);
}

void AppModel::deliverWithStackSync(const std::vector<ClipRef>& clips, bool asPlainText,
                                    std::optional<UsageFeature> postedFeature) {
    state_->stackSync.clearArmedTop();
    // The result arrives after this call may have returned, hence the copied feature and the
    // whileAlive wrapper around the captured model. The use is counted for a posted paste alone,
    // not for a mere copy.
    const auto completion = state_->whileAlive([this, postedFeature](DirectPasteResult result, int changeCount) {
        if (result != DirectPasteResult::posted) return didAbandonDirectPaste(result, changeCount);
        if (postedFeature) countFeature(*postedFeature);
        state_->stackSync.completeDirectPasteInFlight(changeCount);
        rearmStackAfterPaste(changeCount);
    });
    const auto delivery = directPaste().deliver(clips, asPlainText, pastesDirectly(), store(), completion);
    refreshAccessibilityAccess();
    if (!delivery) {
        kPasteLog.error("Paste delivery failed: the clipboard could not be written");
        return showToastEverywhere(kClipboardWriteFailure);
    }

    kPasteLog.info("Paste delivery outcome=", logLabel(delivery->outcome),
                   " directPaste=", hasAccessibilityAccess() ? "available" : "unavailable",
                   " directRequested=", logLabel(pastesDirectly()));
    // Pasted directly means under way at this point; the completion tells how it ended.
    if (delivery->outcome == PasteDeliveryOutcome::pastedDirectly) {
        state_->stackSync.markDirectPasteInFlight(delivery->changeCount);
    } else {
        state_->stackSync.markPendingOneShotManualPaste(delivery->changeCount);
    }
    if (delivery->outcome == PasteDeliveryOutcome::copiedOnlyMissingAccessibility) reportMissingAccessibility();
}

void AppModel::didAbandonDirectPaste(DirectPasteResult result, int changeCount) {
    // If the delivery had count 41 and the clipboard is now at 42, a manual paste would insert
    // something else, so the paste is closed and the user sent to the history. Still at 41, the
    // clip is there to be pasted by hand.
    if (directPaste().pasteboard().changeCount() != changeCount) {
        state_->stackSync.completeDirectPasteInFlight(changeCount);
        return showToastEverywhere("An earlier item was not pasted — clipboard changed. Retry it from history.");
    }
    state_->stackSync.fallbackDirectPasteToPendingManual(changeCount);
    showToastEverywhere(result == DirectPasteResult::keyStrokeFailed
                            ? platformText("Copied — direct paste failed, press ⌘V")
                            : "Copied — focus changed before direct paste");
}

void AppModel::reportMissingAccessibility() {
    const DirectPastePermissionCopy& wording = state_->dependencies.permissionCopy;
    const std::string message = platformText(wording.fallbackToastMessage());
    // Without a handler for actions, the plain message is shown by itself. With one, the handler
    // also gets a title and an action that requests the access.
    if (!onExternalActionToast) return showToastEverywhere(message);

    showToast(message);
    callIfSet(onExternalActionToast, platformText(wording.fallbackToastTitle()),
              platformText(wording.fallbackToastActionTitle()),
              state_->whileAlive([this] { requestAccessibilityAccess(); }));
}

}  // namespace quellio
