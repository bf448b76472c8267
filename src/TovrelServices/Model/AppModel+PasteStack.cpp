/*
 * Runs the Paste Stack, a queue of clip ids whose first entry is put on the pasteboard ahead of
 * time, so that the user's own Cmd-V delivers it. Entries come in as batches or as single
 * captures; preloadTopOfStack then writes the first clip and records the resulting change count in
 * stackSync. An observed Cmd-V is judged against that record and may arm the first entry again, or
 * pop it and arm the next. The commands that paste from the stack take entries off and hand them
 * to deliverWithStackSync instead. Delayed steps are dropped when the pasteboard's change count
 * has moved meanwhile.
 */
#include "TovrelCore/Base/DeviceName.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Paste/ClipboardOperations.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio {
namespace {

// The returned function refers to the clips and copies nothing, so it must not outlive them; here
// it is used up within one call on the stack. It hands out a plain pointer, null when the id is
// not loaded.
PasteStackModel::ClipLookup lookupIn(const LoadedClips& clips) {
    return [&clips](Uuid id) { return clips.find(id).get(); };
}

/// Only ever pasted, never stored.
ClipRef makeJoinedClip(std::string text) {
    // The hash is computed last, from the item with its other fields already filled in.
    return makeClipRef(ClipItem{.id = Uuid::random(),
                                .plainText = std::move(text),
                                .sourceAppName = "Quellio",
                                .deviceName = localDeviceName(),
                                .createdAt = Date::now()}
                           .withComputedHash());
}

}  // namespace

bool AppModel::allowPasteStack() const {
    return state_->dependencies.allowPasteStack;
}

const PasteStackModel& AppModel::pasteStack() const {
    return state_->pasteStack;
}

// The change edits a copy, which then replaces the stack in one step. It must not rely on
// pasteStack() showing its edits while it runs.
void AppModel::updatePasteStack(const std::function<void(PasteStackModel&)>& change) {
    PasteStackModel changed = pasteStack();
    change(changed);
    state_->assign(state_->pasteStack, std::move(changed));
}

const PasteStackSyncState& AppModel::stackSync() const {
    return state_->stackSync;
}

bool AppModel::stackPastesPlainText() const {
    return pasteStack().plainTextOnly() || settings().alwaysPasteAsPlainText;
}

void AppModel::reportStackVisibility() {
    callIfSet(onStackVisibilityChanged, pasteStack().isOpen());
}

// An empty list is not turned away: toggleStackFromGlobalHotkey passes one to open the stack
// without entries.
void AppModel::pushItemsToStack(const std::vector<ClipRef>& clips) {
    if (!allowPasteStack()) return;
    std::vector<Uuid> ids;
    for (const ClipRef& clip : clips) ids.push_back(clip->id);
    updatePasteStack([&](PasteStackModel& stack) { stack.pushBatch(ids); });
    // Forced, because the user has just asked for these entries: the check on automatic preloading
    // is skipped.
    preloadTopOfStack(/*force=*/true);
    countFeature(UsageFeature::pasteStack);
    reportStackVisibility();
}

void AppModel::activateStackFromStavel() {
    pushItemsToStack(commandTargets());
}

void AppModel::toggleStackFromGlobalHotkey() {
    if (pasteStack().isOpen()) {
        closeStack();
    } else {
        pushItemsToStack({});
    }
}

void AppModel::enqueueCapturedItemIfStackOpen(Uuid id) {
    if (!pasteStack().isOpen()) return;
    updatePasteStack([id](PasteStackModel& stack) { stack.push(id); });
    // Not forced: a copy captured in the background must not push aside a delivery that still
    // waits to be pasted.
    preloadTopOfStack();
    reportStackVisibility();
}

void AppModel::pruneStack() {
    // Remembered by value before pruning, so that the pasteboard is written again only if the
    // first entry itself went. Losing a later entry changes nothing about what is armed.
    const std::optional<Uuid> firstBefore = pasteStack().firstID();
    updatePasteStack([this](PasteStackModel& stack) { stack.pruneMissing(lookupIn(state_->clips)); });
    if (pasteStack().isOpen() && pasteStack().firstID() != firstBefore) preloadTopOfStack();
}

void AppModel::closeStack() {
    updatePasteStack(&PasteStackModel::closeAndClear);
    state_->stackSync.clearArmedTop();
    reportStackVisibility();
}

// Arms the first entry in three steps: forget the old arming, find the clip, write it and note the
// change count of that write.
void AppModel::preloadTopOfStack(bool force) {
    if (!force && !stackSync().shouldAllowAutoPreload(directPaste().pasteboard().changeCount())) return;
    // Cleared before anything can fail. If the stack is closed or empty, the clip is not loaded or
    // the copy yields no change count, no stale arming is left behind.
    state_->stackSync.clearArmedTop();
    const std::optional<Uuid> firstID = pasteStack().firstID();
    const ClipRef clip = pasteStack().isOpen() && firstID ? itemByID(*firstID) : nullptr;
    if (!clip) return;
    const auto changeCount = directPaste().copyToPasteboard({&clip, 1}, stackPastesPlainText(), store());
    // The count identifies our own write, which lets later checks tell it from a copy made
    // elsewhere.
    if (changeCount) state_->stackSync.markTopArmed(*changeCount);
}

void AppModel::rearmStackAfterPaste(int changeCount) {
    if (!pasteStack().isOpen() || pasteStack().isEmpty()) return;
    // The preload is not forced, so even after the delay it can still be declined.
    unlessPasteboardChanges(postPasteRearmDelay, changeCount, [this] { preloadTopOfStack(); });
}

void AppModel::handleObservedExternalCmdV(bool isSyntheticEvent) {
    // Read once, so that the decision and the check after the delay use the same starting point.
    const int changeCount = directPaste().pasteboard().changeCount();
    const ObservedCmdVDecision decision = state_->stackSync.handleObservedCmdV({
        .isStackOpen = pasteStack().isOpen(),
        .isStackEmpty = pasteStack().isEmpty(),
        .isSyntheticEvent = isSyntheticEvent,
        .currentPasteboardChangeCount = changeCount,
    });
    // Pops nothing: the entry that is first now still has to be pasted, so it is only armed, and
    // by force.
    if (decision == ObservedCmdVDecision::consumePendingDeliveryAndRearmTop) {
        unlessPasteboardChanges(observedPasteAdvanceDelay, changeCount, [this] { preloadTopOfStack(/*force=*/true); });
    } else if (decision == ObservedCmdVDecision::advanceStackAndPreloadNext) {
        // The first id is captured now, since the stack may change during the delay.
        unlessPasteboardChanges(observedPasteAdvanceDelay, changeCount, [this, pastedID = pasteStack().firstID()] {
            // If the stack was closed or has another first entry by now, popping would drop an
            // entry that this Cmd-V did not paste.
            if (!pasteStack().isOpen() || pasteStack().firstID() != pastedID) return;
            updatePasteStack(&PasteStackModel::popNext);
            preloadTopOfStack();
            reportStackVisibility();
        });
    }
}

// Runs the step after the delay, unless something else has been copied by then, which arming would overwrite.
void AppModel::unlessPasteboardChanges(std::chrono::milliseconds delay, int changeCount, std::function<void()> step) {
    // The step is wrapped by whileAlive because it uses this model after a delay. With a count of
    // 7 now, it runs if the count is still 7 then and is skipped at 8.
    ClipboardOperations::schedule(delay, state_->whileAlive([this, changeCount, step = std::move(step)] {
        if (directPaste().pasteboard().changeCount() == changeCount) step();
    }));
}

// The id is read before the pop, which would otherwise reveal the next entry. An entry whose clip
// is no longer loaded is popped as well, but nothing is delivered for it.
void AppModel::popAndPasteTopOfStack() {
    const std::optional<Uuid> id = pasteStack().firstID();
    updatePasteStack(&PasteStackModel::popNext);
    state_->stackSync.clearArmedTop();
    if (const ClipRef clip = id ? itemByID(*id) : nullptr) deliverWithStackSync({clip}, stackPastesPlainText());
    reportStackVisibility();
}

void AppModel::pasteAllFromStack() {
    // Stays empty when the stack has no text to give; then nothing is delivered.
    std::optional<std::string> joined;
    updatePasteStack([&](PasteStackModel& stack) { joined = stack.popAllJoinedText(lookupIn(state_->clips)); });
    if (!joined) return;
    deliverWithStackSync({makeJoinedClip(std::move(*joined))}, /*asPlainText=*/true);
    reportStackVisibility();
}

void AppModel::pasteSpecificStackItem(Uuid id) {
    // Looked up before the stack is touched, so an id that is not loaded leaves the stack as it
    // is.
    const ClipRef clip = itemByID(id);
    if (!clip) return;
    updatePasteStack([id](PasteStackModel& stack) { stack.remove(id); });
    deliverWithStackSync({clip}, stackPastesPlainText());
    reportStackVisibility();
}

}  // namespace quellio
