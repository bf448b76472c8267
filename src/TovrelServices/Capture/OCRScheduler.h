#pragma once

#include <set>
#include <vector>

#include "TovrelCore/Recognition/OCRConcurrencyGate.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelServices/Capture/CaptureOptions.h"

namespace quellio {

class AppModel;

/// Decides which images have their text recognised and when, hands the results to the model, and tells it how many are
/// still to come. Main thread only.
class OCRScheduler {
public:
    static constexpr int kMaxConcurrentJobs = 2;
    /// The most older images that one launch catches up on.
    static constexpr int kBacklogLimit = 40;

    /// Both must outlive the scheduler.
    OCRScheduler(AppModel& model, const CaptureOptions& options);

    /// For a clip that has just been stored. It goes ahead of the backlog.
    void recognizeCapturedImage(const ClipItem& clip, Bytes png);

    /// A little later, queues the images that still lack their text or, when there are none, warms the engine up.
    void scheduleLaunchOCRWork();

    /// Drops the waiting jobs and the results of the running ones.
    void stop();

private:
    enum class Urgency { live, background };
    /// Runs on a worker.
    using ImageLoader = std::function<std::optional<Bytes>()>;
    using Completion = std::function<void(std::optional<std::string>)>;

    std::vector<ClipRef> backlog() const;
    int queueOCRBacklog();
    void enqueueOCR(Uuid itemID, Urgency urgency, ImageLoader loadImage);
    void recognizeInTurn(Urgency urgency, ImageLoader loadImage, Completion completion);
    void refreshPendingOCRCount();

    AppModel& model_;
    const CaptureOptions& options_;
    OCRConcurrencyGate gate_{kMaxConcurrentJobs};
    std::set<Uuid> pendingItemIDs_;
    int launchBacklogEstimate_ = 0;
    DelayedCall launchWork_;
    /// Ends with `stop`. A job that is stopped still has to give its slot back, so it runs in `lifetime_`.
    TaskScope wantedResults_;
    TaskScope lifetime_;
};

}  // namespace quellio
