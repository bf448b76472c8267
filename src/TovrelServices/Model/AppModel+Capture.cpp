#include <algorithm>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

constexpr int kSecondsPerMinute = 60;

// Timers neither follow the clock when it is set nor run during sleep, so a long pause is waited out in steps.
constexpr double kLongestPauseStepSeconds = 30;

}  // namespace

ClipRef AppModel::handleCapturedItem(const ClipItem& item, Date now) {
    if (isChangingHistory()) {
        // Shown at once, and stored on top of the new history once that is in place. Until then it keeps its rich
        // text, which a paste would otherwise look for in the store in vain.
        state_->heldCaptures.push_back(item);
        if (state_->clips.merge({item})) didChangeItems();
        ensureValidSelection();
        return itemByID(item.id);
    }
    restoreStoreIfRemoved();
    ClipItem stored;
    try {
        stored = store().saveCapturedItem(item);
    } catch (const std::exception& error) {
        state_->hasLoadedStoreState = false;
        reportCaptureFailure("Failed to save clip: ", error);
        return nullptr;
    }
    state_->assign(state_->stavelReferenceDate, std::max({stavelReferenceDate(), now, stored.createdAt}));
    stored.rtfData.reset();
    stored.htmlString.reset();

    if (state_->hasLoadedStoreState) {
        if (state_->clips.merge({stored})) didChangeItems();
        ensureValidSelection();
    } else {
        reload();
    }
    applyRetentionIfDue(now);
    // A clip that reached the disk says that there may be room again for settings that could not be written.
    saveSettingsIfUnsaved();
    enqueueCapturedItemIfStackOpen(stored.id);

    ClipRef loaded = itemByID(stored.id);
    if (!loaded) loaded = makeClipRef(std::move(stored));
    state_->captured.send();
    return loaded;
}

// A copy is made with the panel hidden, so a toast inside it would go unseen and the copy would seem kept.
void AppModel::reportCaptureFailure(std::string_view failurePrefix, const std::exception& error) {
    showToastEverywhere(toldFailure(kCaptureLog, failurePrefix, error, ", so the clip was not saved."));
}

// Removed while the program runs, the database goes on taking every copy, into a file that no longer has a name and is
// gone at the next launch.
bool AppModel::restoreStoreIfRemoved() {
    std::optional<std::size_t> lostPictures;
    try {
        lostPictures = store().restoreIfRemoved();
        if (!lostPictures) return false;
    } catch (const std::exception& error) {
        state_->hasLoadedStoreState = false;
        showToastEverywhere(toldFailure(kCaptureLog, "Could not make the data folder again: ", error));
        return false;
    }
    const std::size_t lost = *lostPictures;
    kCaptureLog.notice("The data folder was removed; it was made again with the history; pictures lost with it: ",
                       lost);
    // Each of those cards says that its picture is gone; the person learns here how many there are.
    showToastEverywhere(lost == 0 ? "The data folder was removed. Quellio made it again with your history."
                                  : text::concat("The data folder was removed. Quellio made it again with your "
                                                 "history, but ",
                                                 lost, lost == 1 ? " picture" : " pictures", " could not be kept."));
    reload();
    return true;
}

void AppModel::updateItemOCR(Uuid id, std::string ocrText) {
    if (isChangingHistory()) {
        state_->heldOCRTexts.emplace_back(id, std::move(ocrText));
        return;
    }
    try {
        store().updateItemOCRText(id, ocrText);
    } catch (const std::exception&) {
        return;  // Nobody asked for this, so nobody is told; the next launch recognises the image again.
    }
    const bool foundNothingBefore = searchQuery().isActive() && visibleItems()->empty();
    if (const ClipRef loaded = itemByID(id); loaded && state_->hasLoadedStoreState) {
        ClipItem recognized = *loaded;
        recognized.ocrText = std::move(ocrText);
        if (state_->clips.merge({std::move(recognized)})) didChangeItems();
    } else {
        reloadPinboardsAndClips({id});
    }
    if (foundNothingBefore) selectFirst();
}

int AppModel::pendingOCRCount() const {
    return state_->pendingOCRCount;
}

void AppModel::setPendingOCRCount(int count) {
    state_->assign(state_->pendingOCRCount, count);
}

PauseState AppModel::pauseState() const {
    return state_->pauseState;
}

bool AppModel::isPaused() const {
    return pauseState().isPaused(Date::now());
}

void AppModel::togglePause(std::optional<double> duration) {
    if (!duration && isPaused()) return resumeCapture();
    countFeature(UsageFeature::pauseCapture);
    if (duration) {
        showToast(text::concat("Paused for ", static_cast<int>(*duration / kSecondsPerMinute), " min"));
        setPauseState(PauseState::pausedUntil(Date::now() + *duration));
    } else {
        showToast("Clipboard capture paused");
        setPauseState(PauseState::pausedIndefinitely());
    }
}

void AppModel::pauseIndefinitely() {
    countFeature(UsageFeature::pauseCapture);
    showToast("Clipboard capture paused");
    setPauseState(PauseState::pausedIndefinitely());
}

void AppModel::resumeCapture() {
    showToast("Clipboard capture resumed");
    setPauseState(PauseState::active());
}

void AppModel::syncPauseStateOnWake(Date now) {
    if (pauseState().until() && !pauseState().isPaused(now)) {
        setPauseState(PauseState::active());
    } else {
        awaitPauseEnd();
    }
}

void AppModel::setPauseState(PauseState pauseState) {
    state_->assign(state_->pauseState, pauseState);
    awaitPauseEnd();
    callIfSet(onSettingsChanged);
}

// Capture resumes by the clock alone; without this the icon and the panel would go on saying "paused".
void AppModel::awaitPauseEnd() {
    const std::optional<Date> end = pauseState().until();
    if (!end) return state_->pauseEnd.cancel();
    const double wait = std::clamp(*end - Date::now(), 0.0, kLongestPauseStepSeconds);
    state_->pauseEnd.start(wait, [this] { syncPauseStateOnWake(); });
}

}  // namespace quellio
