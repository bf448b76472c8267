#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QTimer>

#include "TovrelCore/Base/Signal.h"
#include "TovrelServices/Capture/OCRScheduler.h"
#include "TovrelServices/Capture/PasteboardSnapshot.h"

namespace quellio {

/// Where every clip enters: notices a change of the pasteboard, credits it to an application, judges it by its types
/// alone, and only then has a worker read it. Main thread only.
class ClipboardMonitor {
public:
    /// The model must outlive the monitor.
    explicit ClipboardMonitor(AppModel& model, CaptureOptions options = {});
    ~ClipboardMonitor();

    /// What is on the pasteboard already is not captured.
    void start();
    /// Whatever is still being read, decoded or recognised is dropped.
    void stop();

    // What the timer and the desktop call while the monitor runs.
    void pollPasteboard();
    void handleApplicationActivated(SourceApplication application);

    /// Whether a copy is still on its way to the model.
    bool hasPendingCaptures() const { return pendingCaptures_ > 0; }

private:
    using ContentsRef = std::shared_ptr<const PasteboardContents>;

    /// How often a change without any types has been looked at.
    struct EmptyChange {
        int changeCount = 0;
        int looks = 0;
    };

    /// The clip that the latest capture stored, and the change that it came from.
    struct Capture {
        int changeCount = 0;
        Uuid clipID;
        bool isSecret = false;
    };

    ContentsRef settledContents();
    ClipboardAttributionTracker::BundleIDs ignoredBundleIDs() const;
    bool mayCapture(const PasteboardContents& contents, const SourceApplication& source);
    void offerAgainWhatItsOwnerLeft(const PasteboardContents& contents);
    void settleHandOver();
    void processPasteboardChange(const ContentsRef& contents, const SourceApplication& source);
    void scheduleImageCapture(ImageSources sources, const CaptureMetadata& metadata);
    void finishImageCapture(std::optional<DecodedImagePayload> decoded, const std::optional<FilePath>& filePath,
                            const CaptureMetadata& metadata);
    bool saveImageFile(const DecodedImagePayload& image);
    ClipRef commitCapturedItem(ClipItem clip, const CaptureMetadata& metadata);

    AppModel& model_;
    CaptureOptions options_;
    Pasteboard& pasteboard_;
    int lastObservedChangeCount_;
    EmptyChange emptyChange_;
    ClipboardAttributionTracker attributionTracker_;
    OCRScheduler ocrScheduler_;

    QTimer timer_;
    Subscription pasteboardChanges_;
    Subscription handOvers_;
    Subscription activations_;
    TaskScope captures_;
    int pendingCaptures_ = 0;
    std::optional<Capture> lastCapture_;
    /// The change whose owner waits for us to keep it.
    std::optional<int> pendingHandOver_;
};

}  // namespace quellio
