/*
 * Runs text recognition on workers, with a gate limiting how many jobs run at once. A fresh
 * capture and the launch backlog both pass through `enqueueOCR`, which keeps an item from being
 * queued twice, and then `recognizeInTurn`, which waits for a slot, works and returns to the main
 * thread. `stop` makes the results unwanted, but running jobs still come back to release their
 * slots.
 */
#include "TovrelServices/Capture/OCRScheduler.h"

#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/BackgroundPriority.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Capture/ImageTextRecognition.h"
#include "TovrelServices/Model/AppModel.h"

namespace quellio {

OCRScheduler::OCRScheduler(AppModel& model, const CaptureOptions& options) : model_(model), options_(options) {}

void OCRScheduler::recognizeCapturedImage(const ClipItem& clip, Bytes png) {
    if (!options_.enableOCR || clip.ocrText) return;
    if (!options_.ocrSizeLimit.admits(clip.imageSize)) {
        kCaptureLog.info("Skipped OCR for oversized image dimensions=", clip.imageSize->width, "x",
                         clip.imageSize->height);
        return;
    }
    // A `std::function` must be copyable, so the bytes sit behind a shared pointer instead of
    // being copied with it. They are moved out on loading, which makes this loader good for one
    // call.
    enqueueOCR(clip.id, Urgency::live, [bytes = std::make_shared<Bytes>(std::move(png))] { return std::move(*bytes); });
}

void OCRScheduler::scheduleLaunchOCRWork() {
    if (!options_.enableOCR) return;
    // Lets the model show the backlog during the delay, before any of it is queued.
    launchBacklogEstimate_ = static_cast<int>(backlog().size());
    refreshPendingOCRCount();
    launchWork_.start(options_.launchOCRDelay, [this] {
        // Cleared before queueing, or a backlog of 12 would count as 24: 12 estimated and 12
        // pending.
        launchBacklogEstimate_ = 0;
        refreshPendingOCRCount();
        if (queueOCRBacklog() == 0) recognizeInTurn(Urgency::background, warmupImagePNG, [](auto) {});
    });
}

void OCRScheduler::stop() {
    launchWork_.cancel();
    gate_.cancelWaiters();
    wantedResults_.cancel();
    // Results that arrive later skip their completion, so they cannot erase an id that has been
    // queued anew since.
    pendingItemIDs_.clear();
    launchBacklogEstimate_ = 0;
    refreshPendingOCRCount();
}

std::vector<ClipRef> OCRScheduler::backlog() const {
    return OCRBacklog::itemsToRead(*model_.items(), options_.ocrSizeLimit, kBacklogLimit, pendingItemIDs_);
}

int OCRScheduler::queueOCRBacklog() {
    int queued = 0;
    for (const ClipRef& clip : backlog()) {
        const auto file = model_.store().imageURL(*clip->imageFilename);
        // Not counted as queued, so if no image has a file, the warm-up runs instead.
        if (!file) continue;
        enqueueOCR(clip->id, Urgency::background,
                   std::bind_front(options_.imageFileLoader, *file, options_.limits.maxImageFileBytes));
        ++queued;
    }
    return queued;
}

void OCRScheduler::enqueueOCR(Uuid itemID, Urgency urgency, ImageLoader loadImage) {
    // An item that is waiting or running already is left alone.
    if (!pendingItemIDs_.insert(itemID).second) return;
    refreshPendingOCRCount();
    recognizeInTurn(urgency, std::move(loadImage), [this, itemID](std::optional<std::string> text) {
        // An empty text is stored too and settles the item. `nullopt` stores nothing, so the item
        // can come up again at a later launch.
        if (text) model_.updateItemOCR(itemID, std::move(*text));
        pendingItemIDs_.erase(itemID);
        refreshPendingOCRCount();
    });
}

void OCRScheduler::recognizeInTurn(Urgency urgency, ImageLoader loadImage, Completion completion) {
    const std::weak_ptr<void> wanted = wantedResults_.token();
    // Captures copies and not `this`, as it runs on a worker.
    const auto recognize = [loadImage = std::move(loadImage), recognizer = options_.ocrRecognizer,
                            wanted]() -> std::optional<std::string> {
        if (wanted.expired()) return std::nullopt;
        const std::optional<Bytes> image = loadImage();
        if (!image) return "";  // done: an unreadable file would be just as unreadable at the next launch
        return recognizer ? recognizer(*image) : recognizeTextNow(*image, [&] { return wanted.expired(); });
    };
    const auto work = [=] { return urgency == Urgency::live ? recognize() : atBackgroundPriority(recognize); };
    const auto finish = [this, wanted, completion = std::move(completion)](std::optional<std::string> text) {
        // The slot is given back first and in every case; if a stopped job kept it, two such jobs
        // would block the gate for good.
        gate_.release();
        if (!wanted.expired()) completion(std::move(text));
    };
    // Live jobs are flagged so that they get the next free slot ahead of the backlog.
    gate_.acquire(urgency == Urgency::live, [this, work, finish] { runInBackground(lifetime_, work, finish); });
}

void OCRScheduler::refreshPendingOCRCount() {
    // Items already queued plus those only estimated: 3 live captures during the delay and a
    // backlog of 12 make 15.
    const int count = static_cast<int>(pendingItemIDs_.size()) + launchBacklogEstimate_;
    if (count != model_.pendingOCRCount()) model_.setPendingOCRCount(count);
}

}  // namespace quellio
