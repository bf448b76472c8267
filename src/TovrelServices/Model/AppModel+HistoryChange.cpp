#include <future>

#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Model/AppModelState.h"

// Replacing the whole history on a worker, while the panel goes on with the history as it was.

namespace quellio {
namespace {

constexpr const char* kStillChanging = "Quellio is still replacing the history. Try again in a moment.";

/// What the worker hands back: the history to take over, built there whole, or what failed.
struct ChangedHistory {
    std::shared_ptr<LoadedClips> clips;
    std::exception_ptr failure;
};

}  // namespace

bool AppModel::isChangingHistory() const {
    return state_->historyChange != nullptr;
}

std::optional<double> AppModel::historyChangeProgress() const {
    return state_->historyChangeProgress;
}

bool AppModel::refuseWhileHistoryChanges() {
    if (!isChangingHistory()) return false;
    showToast(kStillChanging);
    return true;
}

void AppModel::replaceHistory(const StagedBackup& staged, std::function<void(std::exception_ptr)> done) {
    std::shared_ptr<HistoryChange> change;
    try {
        if (isChangingHistory()) throw std::runtime_error(kStillChanging);
        change = store().beginImport(staged);
    } catch (const std::exception&) {
        return done(std::current_exception());
    }
    runHistoryChange(std::move(change), std::move(done));
}

void AppModel::runHistoryChange(std::shared_ptr<HistoryChange> change, std::function<void(std::exception_ptr)> done) {
    state_->historyChange = change;
    state_->assign(state_->historyChangeProgress, 0.0);
    // A percent at a time, so that the event loop is not flooded.
    auto reported = std::make_shared<std::atomic<int>>(0);
    auto progress = [token = state_->historyChanges.token(), reported, this](double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (reported->exchange(percent) == percent) return;
        postToMainThread([token, this, fraction] {
            if (!token.expired() && isChangingHistory()) state_->assign(state_->historyChangeProgress, fraction);
        });
    };
    auto outcome = std::make_shared<std::promise<ChangedHistory>>();
    auto finish = std::make_shared<std::function<void()>>(
        [this, change, ready = std::make_shared<std::future<ChangedHistory>>(outcome->get_future()),
         done = std::move(done)]() mutable {
            ChangedHistory outcome = ready->get();
            store().finish(*change);
            state_->historyChange.reset();
            state_->assign(state_->historyChangeProgress, std::nullopt);
            if (outcome.failure && change->isCommitted()) {
                // What came after the change failed, such as reading the new history: it is read here instead.
                state_->hasLoadedStoreState = false;
                reload();
            } else if (!outcome.failure) {
                // The old history goes to the worker in exchange.
                std::swap(state_->clips, *outcome.clips);
                state_->assign(state_->pinboards, std::move(change->pinboards));
                state_->hasLoadedStoreState = true;
                didChangeItems();
                repairAfterLoading();
                purgeExports();
                returnFreedMemoryOnceViewsFollow(std::move(outcome.clips));
            }
            storeHeldChanges();
            done(outcome.failure);
            // With the staged backup's files, or the clips that a removal took, whose release takes a while.
            startOnWorker([change = std::move(change)]() mutable { change.reset(); });
        });
    state_->historyChangeFinish = finish;
    // Run once begun, even if the model goes meanwhile: the store counts on its end. The worker holds copies only.
    startOnWorker([change, progress = std::move(progress), outcome = std::move(outcome), this,
                   token = state_->historyChanges.token(), finish = std::move(finish)]() mutable {
        ChangedHistory changed;
        try {
            change->run(progress);
            changed.clips = std::make_shared<LoadedClips>();
            changed.clips->replaceAll(change->clips);
            change->clips = makeClipList();
        } catch (...) {
            changed.failure = std::current_exception();
        }
        change.reset();  // the main thread lets go of it last
        outcome->set_value(std::move(changed));
        postToMainThread([this, token = std::move(token), finish = std::move(finish)] {
            // Unless the quit has taken it over already.
            if (!token.expired() && state_->historyChangeFinish == finish) finishHistoryChangeNow();
        });
    });
}

void AppModel::finishHistoryChangeNow() {
    if (const std::shared_ptr<std::function<void()>> finish = std::exchange(state_->historyChangeFinish, nullptr)) {
        (*finish)();
    }
}

// The change is waited for and not stopped. Until it commits, an import moves the backup's pictures into place and the
// old history is all still there, so a stop would have to undo each of its steps; once it has committed there is
// nothing left to stop, and what it leaves must be handed over anyway. The wait lasts no longer than the change, a few
// seconds for the largest history, and the held copies go on top of the history that it leaves, as they would have.
void AppModel::finishHistoryChangeBeforeQuit() {
    // The copies stored after it may start a retention pass of their own on a worker.
    while (state_->historyChangeFinish) finishHistoryChangeNow();
}

void AppModel::removeOnWorker(const std::function<std::shared_ptr<HistoryChange>(TovrelStore&)>& begin,
                              std::string failurePrefix, std::function<void(const HistoryChange&)> succeeded) {
    std::shared_ptr<HistoryChange> change;
    if (!tryRemovingFromStore(failurePrefix, [&] { change = begin(store()); }) || !change) return;
    HistoryChange* running = change.get();  // alive until `done` has returned
    runHistoryChange(std::move(change), [this, running, failurePrefix = std::move(failurePrefix),
                                         succeeded = std::move(succeeded)](std::exception_ptr failure) {
        if (running->isCommitted()) succeeded(*running);
        if (!failure) return;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            showToast(toldFailure(kCaptureLog, failurePrefix, error));
        }
    });
}

void AppModel::storeHeldChanges() {
    const std::vector<ClipItem> captures = std::exchange(state_->heldCaptures, {});
    const std::vector<std::pair<Uuid, std::string>> texts = std::exchange(state_->heldOCRTexts, {});
    for (const ClipItem& capture : captures) handleCapturedItem(capture);
    for (const auto& [id, text] : texts) updateItemOCR(id, text);
}

}  // namespace quellio
