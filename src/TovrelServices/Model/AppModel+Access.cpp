#include "TovrelCore/Usage/UsageRecorder.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio {

bool AppModel::hasAccessibilityAccess() const {
    return directPasteSetupPhase() == DirectPasteAccessPhase::granted;
}

bool AppModel::needsAccessibilityForDirectPaste() const {
    return pastesDirectly() && !hasAccessibilityAccess();
}

DirectPasteAccessPhase AppModel::directPasteSetupPhase() const {
    return state_->accessMachine.phase();
}

void AppModel::refreshAccessibilityAccess() {
    const bool isTrusted = directPaste().hasAccessibilityAccess();
    const bool wasTrusted = hasAccessibilityAccess();
    directPaste().noteAccessibilityTrust(isTrusted);
    state_->accessMachine.noteTrust(isTrusted);
    if (isTrusted) state_->dependencies.defaults.remove(kSplitRelaunchDoneKey);
    if (isTrusted == wasTrusted) return;

    state_->changes.post();
    if (isTrusted && state_->usageStatistics) state_->usageStatistics->permissionGranted();
    callIfSet(onAccessibilityStatusChanged);
}

void AppModel::requestAccessibilityAccess() {
    refreshAccessibilityAccess();
    if (hasAccessibilityAccess()) return;
    if (onPresentPermissionGuide) {
        advanceAccessMachine(&DirectPasteAccessMachine::beginGuide);
        callIfSet(onPresentPermissionGuide);
    } else {
        directPaste().promptForAccessibilityAccess();
        refreshAccessibilityAccess();
    }
}

void AppModel::notePermissionGuideClosedWithoutTrust() {
    refreshAccessibilityAccess();
    advanceAccessMachine(&DirectPasteAccessMachine::noteGuideEndedWithoutTrust);
}

void AppModel::fixStaleAccessibilityAccess() {
    refreshAccessibilityAccess();
    if (hasAccessibilityAccess()) return;
    advanceAccessMachine(&DirectPasteAccessMachine::noteResetStarted);
    if (onResetAccessibilityPermission) {
        callIfSet(onResetAccessibilityPermission);
    } else {
        requestAccessibilityAccess();
    }
}

void AppModel::relaunchForDirectPasteAccess() {
    refreshAccessibilityAccess();
    if (hasAccessibilityAccess() || !onRelaunchApp) return;
    state_->dependencies.defaults.setBoolean(kSplitRelaunchDoneKey, true);
    advanceAccessMachine(&DirectPasteAccessMachine::noteSplitRelaunchStarted);
    callIfSet(onRelaunchApp);
}

void AppModel::advanceAccessMachine(void (DirectPasteAccessMachine::*event)()) {
    const DirectPasteAccessPhase phaseBefore = directPasteSetupPhase();
    (state_->accessMachine.*event)();
    if (directPasteSetupPhase() == phaseBefore) return;
    state_->changes.post();
    callIfSet(onAccessibilityStatusChanged);
}

}  // namespace quellio
