#include <algorithm>

#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

// Keeping the loaded clips and pinboards in step with the store.

namespace quellio {
namespace {

constexpr std::string_view kReadFailurePrefix = "Storage read error: ";

bool changeWasCommitted(const std::exception& error) {
    const auto* storeError = dynamic_cast<const TovrelStoreError*>(&error);
    return storeError && storeError->changeWasCommitted();
}

}  // namespace

ClipList AppModel::items() const {
    return state_->clips.list();
}

ClipRef AppModel::itemByID(Uuid id) const {
    return state_->clips.find(id);
}

const std::vector<Pinboard>& AppModel::pinboards() const {
    return state_->pinboards;
}

std::optional<Pinboard> AppModel::pinboardByID(Uuid id) const {
    const auto found = std::ranges::find(pinboards(), id, &Pinboard::id);
    return found == pinboards().end() ? std::nullopt : std::optional(*found);
}

void AppModel::reload() {
    refreshAccessibilityAccess();
    if (isChangingHistory()) return;  // the change hands over the whole history when it is done
    const bool wasRead = tryStore(kReadFailurePrefix, [this] {
        state_->assign(state_->pinboards, store().fetchAllPinboards());
        if (state_->clips.replaceAll(store().fetchClipList())) didChangeItems();
    });
    if (!wasRead) return;
    state_->hasLoadedStoreState = true;
    repairAfterLoading();
}

void AppModel::returnFreedMemoryOnceViewsFollow(std::shared_ptr<void> retired) {
    constexpr double kViewsFollowSeconds = 0.5;
    state_->memoryReturn.start(kViewsFollowSeconds, [retired = std::move(retired)]() mutable {
        if (!retired) return processMemory::returnFreedMemory();
        startOnWorker([retired = std::move(retired)]() mutable {
            retired.reset();
            processMemory::returnFreedMemory();
        });
    });
}

// What `reload` would give after a change of these clips alone, without the wait that a long history would cause.
void AppModel::reloadPinboardsAndClips(const std::vector<Uuid>& ids) {
    if (!state_->hasLoadedStoreState) return reload();
    std::vector<ClipItem> stored;
    std::vector<Uuid> removedIDs;
    const bool wasRead = tryStore(kReadFailurePrefix, [&] {
        state_->assign(state_->pinboards, store().fetchAllPinboards());
        for (const Uuid id : ids) {
            if (std::optional<ClipItem> clip = store().fetchItem(id, /*includeRichPayloads=*/false)) {
                stored.push_back(std::move(*clip));
            } else {
                removedIDs.push_back(id);
            }
        }
    });
    if (!wasRead) return;
    if (state_->clips.merge(std::move(stored), removedIDs)) didChangeItems();
    repairAfterLoading();
}

void AppModel::didChangeItems() {
    state_->strip.clipsDidChange();
    state_->sourceApps.reset();
    state_->changes.post();
    dropQuickFilterWithoutChoice();
}

void AppModel::repairAfterLoading() {
    if (!activePinboard()) setActivePinboardID(std::nullopt);
    pruneStack();
    ensureValidSelection();
}

bool AppModel::tryStore(std::string_view failurePrefix, const std::function<void()>& operation) {
    if (refuseWhileHistoryChanges()) return false;
    restoreStoreIfRemoved();
    try {
        operation();
        return true;
    } catch (const std::exception& error) {
        // The person reads what went wrong in plain words; the log keeps the store's own.
        showToast(toldFailure(kCaptureLog, failurePrefix, error));
        return false;
    }
}

// For the operations that remove something: after their failure, nobody knows how much of the loaded state is true.
bool AppModel::tryRemovingFromStore(std::string_view failurePrefix, const std::function<void()>& operation) {
    return tryStore(failurePrefix, [&] {
        try {
            operation();
        } catch (const std::exception& error) {
            state_->hasLoadedStoreState = false;
            if (changeWasCommitted(error)) {
                purgeExports();
                reload();
            }
            throw;
        }
    });
}

// A file that was exported for a paste or a drag must not outlive its clip.
void AppModel::purgeExports() {
    directPaste().fileExporter().purgeAllExports();
}

void AppModel::applyStartupRetention() {
    try {
        const Date now = Date::now();
        if (store().applyRetention(settings().keepHistory, now) > 0) purgeExports();
        state_->lastRetentionCheckAt = now;
    } catch (const std::exception&) {
        reportStartupFailure("Startup retention failed; expired history may remain.");
    }
}

void AppModel::applyRetentionIfDue(Date now) {
    if (isChangingHistory()) return;  // due again once it is done
    const std::optional<Date> last = state_->lastRetentionCheckAt;
    const double interval = std::max(0.0, state_->dependencies.retentionCheckInterval);
    if (!last || now < *last || now - *last >= interval) applyRetentionNow(now);
}

void AppModel::applyRetentionNow(Date relativeTo) {
    const RetentionPeriod period = settings().keepHistory;
    const std::optional<Date> expiresBefore = cutoffDate(period, relativeTo, Calendar::current());
    if (!isChangingHistory() && expiresBefore &&
        state_->clips.unpinnedIDsOlderThan(*expiresBefore).size() >= kManyClipsToRemove) {
        const auto begin = [period, relativeTo](TovrelStore& store) {
            return store.beginRetention(period, relativeTo);
        };
        return removeOnWorker(begin, "Retention update failed: ", [this, relativeTo](const HistoryChange&) {
            state_->lastRetentionCheckAt = relativeTo;
        });
    }
    std::size_t removedCount = 0;
    const auto removeExpired = [&] { removedCount = store().applyRetention(period, relativeTo); };
    if (!tryRemovingFromStore("Retention update failed: ", removeExpired)) return;
    state_->lastRetentionCheckAt = relativeTo;
    if (removedCount == 0) return;

    // A full history loses a clip or two at most passes, which run in the middle of a capture or of opening the panel.
    purgeExports();
    const Date cutoff = cutoffDate(period, relativeTo, Calendar::current()).value_or(Date{});
    const std::vector<Uuid> expiredIDs = state_->clips.unpinnedIDsOlderThan(cutoff);
    if (expiredIDs.size() == removedCount) {
        reloadPinboardsAndClips(expiredIDs);
    } else {
        reload();
    }
}

}  // namespace quellio
