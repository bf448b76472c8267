/*
 * Puts clips on the pasteboard and, when asked, presses the paste chord in the application the
 * user came from. `deliver` settles the target, writes, checks access and activates the target;
 * the chord follows in a delayed step that checks clipboard and focus again. A successful
 * clipboard write leaves its change count in `lastSelfWrittenChangeCount_` until
 * `consumeOwnWriteMarkerIfMatching` takes it back. Keys, focus and access go through the functions
 * in `platform_`.
 */
#include "TovrelServices/Paste/DirectPasteService.h"

#include <unistd.h>

#include <array>

#include "TovrelPlatform/Keys/KeyCodes.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelServices/Paste/ClipPasteboardWriter.h"
#include "TovrelServices/Paste/ClipboardOperations.h"

namespace quellio {
namespace {

/// In a terminal, Ctrl with a letter belongs to the program that runs there.
std::vector<ModifierKeyChoice> clipboardModifiers(ApplicationKind target) {
    // Both callers handle `classicTerminal` before they ask here; it would otherwise fall through
    // to the plain command chord below.
    if (target == ApplicationKind::terminal) return {ModifierKeyChoice::shift, ModifierKeyChoice::command};
    return {ModifierKeyChoice::command};
}

}  // namespace

std::int32_t DirectPastePlatform::currentProcessID() {
    return getpid();
}

DirectPasteService::DirectPasteService(Pasteboard& pasteboard, ClipFileExporter& fileExporter,
                                       DirectPastePlatform platform)
    : pasteboard_(pasteboard), fileExporter_(fileExporter), platform_(std::move(platform)) {}

void DirectPasteService::rememberFrontmostApplication() {
    remember(platform_.frontmostAppProvider());
}

void DirectPasteService::rememberAnnouncedFrontmostApplication() {
    remember(platform_.announcedFrontmostAppProvider());
}

// Keeps the earlier target when nothing is in front or when this process is, so opening our own
// panel over an editor leaves the editor as the target.
void DirectPasteService::remember(std::optional<RunningApplication> front) {
    if (front && front->processID != platform_.ownProcessID) previousFrontmostApp_ = std::move(front);
}

std::optional<DirectPasteService::Delivery> DirectPasteService::deliver(std::span<const ClipRef> items,
                                                                        bool asPlainText, bool directToActiveApp,
                                                                        TovrelStore& store,
                                                                        Completion onDirectPasteCompleted) {
    using enum PasteDeliveryOutcome;
    rememberFrontmostApplication();
    const std::optional<int> changeCount = copyToPasteboard(items, asPlainText, store);
    if (!changeCount) return std::nullopt;

    if (!directToActiveApp) return Delivery{copiedToClipboard, *changeCount};
    if (!hasAccessibilityAccess()) return Delivery{copiedOnlyMissingAccessibility, *changeCount};
    // Activation has to succeed before a paste is promised; if it fails, the clips stay on the
    // clipboard and no completion is called.
    if (!previousFrontmostApp_ || !platform_.targetActivator(*previousFrontmostApp_)) {
        return Delivery{copiedToClipboard, *changeCount};
    }
    schedulePaste(*previousFrontmostApp_, *changeCount, std::move(onDirectPasteCompleted));
    return Delivery{pastedDirectly, *changeCount};
}

void DirectPasteService::schedulePaste(const RunningApplication& target, int changeCount, Completion onCompleted) {
    // The step holds its own copy of the target, so a later `remember` cannot redirect a paste
    // already under way. If the service is gone by then, the completion still runs and gets
    // `keyStrokeFailed`.
    ClipboardOperations::schedule(
        directPasteDelay, [weakSelf = std::weak_ptr(self_), target, changeCount, onCompleted] {
            const auto self = weakSelf.lock();
            const DirectPasteResult result =
                self ? (*self)->paste(target, changeCount) : DirectPasteResult::keyStrokeFailed;
            if (onCompleted) onCompleted(result, changeCount);
        });
}

// Checks again what may have changed during the delay. If our write gave count 41 and another copy
// made it 42, no key is sent, because the chord would paste that other content. The window must
// match as well as the process, so another window of the same application gives `focusChanged`.
DirectPasteResult DirectPasteService::paste(const RunningApplication& target, int changeCount) {
    if (pasteboard_.changeCount() != changeCount) return DirectPasteResult::clipboardChanged;
    const auto front = platform_.frontmostAppProvider();
    if (!front || front->processID != target.processID || front->window != target.window) {
        return DirectPasteResult::focusChanged;
    }
    return postPasteChord(target.kind) ? DirectPasteResult::posted : DirectPasteResult::keyStrokeFailed;
}

bool DirectPasteService::postPasteChord(ApplicationKind target) {
    if (target != ApplicationKind::classicTerminal) {
        return platform_.keyStrokePoster(keyCodes::kV, clipboardModifiers(target));
    }
    // Shift+Insert in such a terminal takes the primary selection, so the clips must be mirrored
    // there first; if that fails, no key is sent.
    return pasteboard_.mirrorToPrimarySelection() &&
           platform_.keyStrokePoster(keyCodes::kInsert, {ModifierKeyChoice::shift});
}

std::optional<int> DirectPasteService::copyToPasteboard(std::span<const ClipRef> items, bool asPlainText,
                                                        TovrelStore& store) {
    const auto toWrite = ClipPasteboardWriter::pasteboardItems(items, asPlainText, ClipPasteboardWriter::Route::paste,
                                                               store, fileExporter_);
    // Writing nothing would only empty the clipboard.
    return toWrite.empty() ? std::nullopt : write(toWrite);
}

std::optional<int> DirectPasteService::copySelfOriginString(std::string text) {
    PasteboardItem item = PasteboardItem::withString(std::move(text));
    item.setData(kSelfOriginMarkerType, "1");
    return write({item});
}

std::optional<int> DirectPasteService::offerAgain(const ClipRef& clip, int emptyChangeCount, TovrelStore& store) {
    const auto items = ClipPasteboardWriter::pasteboardItems(std::array{clip}, false,
                                                             ClipPasteboardWriter::Route::paste, store, fileExporter_);
    if (items.empty()) return std::nullopt;
    return noteOwnWrite(pasteboard_.writeOverEmpty(emptyChangeCount, items));
}

std::optional<int> DirectPasteService::write(const std::vector<PasteboardItem>& items) {
    return noteOwnWrite(pasteboard_.write(items));
}

// A failed write keeps the earlier marker. A newer success replaces it: after counts 7 and 8, only
// 8 is recognised.
std::optional<int> DirectPasteService::noteOwnWrite(std::optional<int> changeCount) {
    if (changeCount) lastSelfWrittenChangeCount_ = changeCount;
    return changeCount;
}

bool DirectPasteService::consumeOwnWriteMarkerIfMatching(int changeCount) {
    // An empty marker equals no count, and a mismatch leaves the marker in place for a later call.
    if (lastSelfWrittenChangeCount_ != changeCount) return false;
    lastSelfWrittenChangeCount_.reset();
    return true;
}

void DirectPasteService::captureSelectionViaCopyShortcut() {
    if (!hasAccessibilityAccess()) return;
    // Copies the platform functions instead of the service, so the step works even if the service
    // is gone. The front application is looked up when the step runs, not when it is scheduled.
    ClipboardOperations::schedule(copyCaptureDelay, [platform = platform_] {
        const ApplicationKind kind = platform.frontmostAppProvider().value_or(RunningApplication{}).kind;
        // A classic terminal has no chord that copies, and Ctrl+C would interrupt its program.
        if (kind != ApplicationKind::classicTerminal) platform.keyStrokePoster(keyCodes::kC, clipboardModifiers(kind));
    });
}

bool DirectPasteService::hasAccessibilityAccess() const {
    return platform_.accessibilityChecker();
}

void DirectPasteService::noteAccessibilityTrust(bool isTrusted) {
    if (isTrusted) hasPromptedForAccessibility_ = false;
}

void DirectPasteService::promptForAccessibilityAccess() {
    if (hasAccessibilityAccess()) {
        hasPromptedForAccessibility_ = false;
    } else if (hasPromptedForAccessibility_) {
        platform_.accessibilitySettingsOpener();
    } else {
        platform_.accessibilityPrompter();
        // Asks again after the prompt: if access came at once, the flag stays false, and a later
        // loss of access prompts rather than opening the settings.
        hasPromptedForAccessibility_ = !hasAccessibilityAccess();
    }
}

}  // namespace quellio
