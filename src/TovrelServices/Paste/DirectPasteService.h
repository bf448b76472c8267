#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Keys/SyntheticKeys.h"
#include "TovrelServices/Paste/PasteDeliveryOutcome.h"

namespace quellio {

class ClipFileExporter;
class Pasteboard;
class PasteboardItem;
class TovrelStore;

/// The calls that direct paste makes to the desktop, so that it can run without one.
struct DirectPastePlatform {
    /// Whether we may press keys for the user.
    std::function<bool()> accessibilityChecker = syntheticKeys::areAvailable;
    /// X11 has no permission to ask for and no settings pane to open.
    std::function<void()> accessibilityPrompter = [] {};
    std::function<void()> accessibilitySettingsOpener = [] {};
    /// Answers whether the stroke was sent.
    std::function<bool(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers)> keyStrokePoster =
        syntheticKeys::post;
    std::function<std::optional<RunningApplication>()> frontmostAppProvider = frontApplication::current;
    /// The same as the desktop last announced it, for the moment one of our shortcuts is pressed.
    std::function<std::optional<RunningApplication>()> announcedFrontmostAppProvider = frontApplication::announced;
    std::function<bool(const RunningApplication&)> targetActivator = frontApplication::activate;
    std::int32_t ownProcessID = currentProcessID();

    static std::int32_t currentProcessID();
};

/// Puts clips on the pasteboard and pastes them into the application that was in front. All of our own writes go
/// through it, so that the clipboard monitor can tell them from copies. Main thread only.
class DirectPasteService {
public:
    /// Marks our single-string writes, with the value "1".
    static constexpr char kSelfOriginMarkerType[] = "app.quellio.self-origin";

    struct Delivery {
        PasteDeliveryOutcome outcome;
        int changeCount;

        bool operator==(const Delivery&) const = default;
    };
    using Completion = std::function<void(DirectPasteResult result, int changeCount)>;

    /// The pasteboard and the exporter must outlive the service.
    DirectPasteService(Pasteboard& pasteboard, ClipFileExporter& fileExporter, DirectPastePlatform platform = {});
    DirectPasteService(const DirectPasteService&) = delete;
    DirectPasteService& operator=(const DirectPasteService&) = delete;

    Pasteboard& pasteboard() const { return pasteboard_; }
    ClipFileExporter& fileExporter() const { return fileExporter_; }

    /// Makes the application in front the paste target, unless it is this one or there is none.
    void rememberFrontmostApplication();
    /// The same with the application that the desktop last announced in front, which is quicker to learn: for the
    /// panel that a shortcut opens.
    void rememberAnnouncedFrontmostApplication();

    /// Writes the clips and, if asked and able, pastes them `directPasteDelay` later. Nothing when the write failed.
    /// `onDirectPasteCompleted` is called once, from the event loop, for a `pastedDirectly` delivery and for no other.
    std::optional<Delivery> deliver(std::span<const ClipRef> items, bool asPlainText, bool directToActiveApp,
                                    TovrelStore& store, Completion onDirectPasteCompleted = {});

    /// Both write without pasting, and answer the new change count, or nothing when the write failed. Clips that
    /// give no item, such as a picture that is gone, leave the clipboard as it was, and so does `offerAgain`.
    std::optional<int> copyToPasteboard(std::span<const ClipRef> items, bool asPlainText, TovrelStore& store);
    std::optional<int> copySelfOriginString(std::string text);
    /// Puts a clip back on a pasteboard that was left empty at the change of `emptyChangeCount`, unless anybody has
    /// copied since; the same answer.
    std::optional<int> offerAgain(const ClipRef& clip, int emptyChangeCount, TovrelStore& store);

    /// True, once, for the change count of our last write.
    bool consumeOwnWriteMarkerIfMatching(int changeCount);

    /// Has the front application copy its selection, `copyCaptureDelay` from now.
    void captureSelectionViaCopyShortcut();

    bool hasAccessibilityAccess() const;
    void noteAccessibilityTrust(bool isTrusted);
    /// Prompts the first time; until trust is seen, later requests open the settings instead.
    void promptForAccessibilityAccess();

    /// Time for the window manager to give the target the keyboard.
    std::chrono::milliseconds directPasteDelay{90};
    std::chrono::milliseconds copyCaptureDelay{60};

private:
    void remember(std::optional<RunningApplication> front);
    std::optional<int> write(const std::vector<PasteboardItem>& items);
    std::optional<int> noteOwnWrite(std::optional<int> changeCount);
    void schedulePaste(const RunningApplication& target, int changeCount, Completion onCompleted);
    DirectPasteResult paste(const RunningApplication& target, int changeCount);
    bool postPasteChord(ApplicationKind target);

    Pasteboard& pasteboard_;
    ClipFileExporter& fileExporter_;
    DirectPastePlatform platform_;
    std::optional<RunningApplication> previousFrontmostApp_;
    std::optional<int> lastSelfWrittenChangeCount_;
    bool hasPromptedForAccessibility_ = false;
    /// Lets a scheduled step find out whether the service still exists.
    std::shared_ptr<DirectPasteService*> self_ = std::make_shared<DirectPasteService*>(this);
};

}  // namespace quellio
