/*
 * Watches the pasteboard's change count and turns each admitted change into a stored clip. A poll
 * or an application switch finds the change and settles its source, a worker reads it, and an
 * image goes through a second worker job for decoding before the main thread commits it.
 * `lastObservedChangeCount_` says which change has been dealt with, `pendingCaptures_` how many
 * worker jobs are out, and `lastCapture_` what was stored last. The last two also decide what an
 * owner waiting to quit is told, and `lastCapture_` whether a clip is offered again after its
 * owner has gone.
 */
#include "TovrelServices/Capture/ClipboardMonitor.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Privacy/PrivacyFilter.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelServices/Capture/CaptureLog.h"
#include "TovrelServices/Capture/ImageTextRecognition.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/DirectPasteService.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"

namespace quellio {
namespace {

constexpr std::chrono::milliseconds kPollInterval{150};
constexpr double kAmbiguousSwitchWindow = 0.5;
/// A writer may announce its change before it has anything to offer.
constexpr int kMaxLooksAtEmptyChange = 7;

// An empty name leaves the default name of `SourceApplication` standing instead of overwriting it
// with nothing.
SourceApplication asSource(const RunningApplication& application) {
    SourceApplication source{.bundleID = application.bundleID};
    if (!application.name.empty()) source.name = application.name;
    return source;
}

CaptureOptions withDesktopDefaults(CaptureOptions options) {
    if (!options.frontmostAppProvider) {
        options.frontmostAppProvider = [] {
            return asSource(frontApplication::current().value_or(RunningApplication()));
        };
    }
    return options;
}

// False for a source without a bundle ID and for one that is not found among the installed
// applications.
bool isFileManager(const SourceApplication& source) {
    const auto application = source.bundleID ? installedApplications::withBundleID(*source.bundleID) : std::nullopt;
    return application && application->kind == ApplicationKind::fileManager;
}

}  // namespace

// Members are initialised in the order of their declaration: `options_` must stay ahead of
// `pasteboard_` and `attributionTracker_`, which use its filled-in defaults, and of
// `ocrScheduler_`, which keeps a reference to it.
ClipboardMonitor::ClipboardMonitor(AppModel& model, CaptureOptions options)
    : model_(model),
      options_(withDesktopDefaults(std::move(options))),
      pasteboard_(options_.pasteboard ? *options_.pasteboard : model.directPaste().pasteboard()),
      lastObservedChangeCount_(pasteboard_.changeCount()),
      attributionTracker_(options_.frontmostAppProvider(), kAmbiguousSwitchWindow),
      ocrScheduler_(model, options_) {
    timer_.callOnTimeout([this] { pollPasteboard(); });
}

ClipboardMonitor::~ClipboardMonitor() {
    stop();
}

// May be called again while running: the earlier subscriptions and captures go first, and the
// present change count becomes the new baseline.
void ClipboardMonitor::start() {
    stop();
    lastObservedChangeCount_ = pasteboard_.changeCount();
    attributionTracker_ = ClipboardAttributionTracker(options_.frontmostAppProvider(), kAmbiguousSwitchWindow);
    activations_ = frontApplication::observe(
        [this](const RunningApplication& application) { handleApplicationActivated(asSource(application)); });
    // An owner may be gone again before the next tick.
    pasteboardChanges_ = pasteboard_.changed.connect([this] { pollPasteboard(); });
    handOvers_ = pasteboard_.handOverRequested.connect([this](int changeCount) {
        // Set before the poll, which ends by settling the hand-over and can therefore answer at
        // once.
        pendingHandOver_ = changeCount;
        pollPasteboard();
    });
    timer_.start(kPollInterval);
    ocrScheduler_.scheduleLaunchOCRWork();
}

void ClipboardMonitor::stop() {
    timer_.stop();
    pasteboardChanges_.reset();
    handOvers_.reset();
    activations_.reset();
    captures_.cancel();
    // The counter is cleared together with the jobs it counted; otherwise `hasPendingCaptures`
    // would go on reporting copies that were dropped, and a later hand-over would wait for them.
    pendingCaptures_ = 0;
    // An owner that still waits is told that its copy was not kept, rather than left without an
    // answer.
    if (const auto handOver = std::exchange(pendingHandOver_, std::nullopt)) {
        pasteboard_.finishHandOver(*handOver, false);
    }
    ocrScheduler_.stop();
}

void ClipboardMonitor::pollPasteboard() {
    if (pasteboard_.changeCount() != lastObservedChangeCount_) {
        if (const ContentsRef contents = settledContents()) {
            const auto decision = attributionTracker_.resolveForPoll(options_.frontmostAppProvider(),
                                                                     ignoredBundleIDs(), options_.clock());
            // Taken from the contents that were examined and not from the pasteboard, so that a
            // change arriving in the meantime still differs and is found by the next poll.
            // Unsettled contents do not get this far, which leaves the change open for another
            // look. Without a source in the decision, the change counts as seen and is dropped.
            lastObservedChangeCount_ = contents->changeCount();
            if (const auto* source = std::get_if<SourceApplication>(&decision)) {
                processPasteboardChange(contents, *source);
            }
        }
    }
    settleHandOver();
}

void ClipboardMonitor::handleApplicationActivated(SourceApplication application) {
    // With no unseen change, the switch is only recorded for later attribution. Otherwise the
    // change came before this switch was handled, and the tracker has to decide on which side of
    // the boundary it belongs.
    if (pasteboard_.changeCount() == lastObservedChangeCount_) {
        return attributionTracker_.recordAppSwitch(std::move(application), ignoredBundleIDs(), options_.clock());
    }
    const ContentsRef contents = settledContents();
    const auto decision =
        attributionTracker_.resolveOnActivationBoundary(std::move(application), ignoredBundleIDs(), options_.clock());
    const auto* source = std::get_if<SourceApplication>(&decision);
    if (!source) {
        // Turned down, so it is marked as seen even if its contents have not settled; a later poll
        // would otherwise take it up again. In the branch below, a change that has a source but is
        // still unsettled stays unseen, and polling returns to it.
        lastObservedChangeCount_ = pasteboard_.changeCount();
    } else if (contents) {
        lastObservedChangeCount_ = contents->changeCount();
        processPasteboardChange(contents, *source);
    }
}

// Null while the change is still being written, in which case a later look will pick it up.
ClipboardMonitor::ContentsRef ClipboardMonitor::settledContents() {
    ContentsRef contents = pasteboard_.contents();
    // Contents with types are ready. A null is passed on as it is, and the callers test for it.
    if (!contents || !contents->types().empty()) return contents;
    if (contents->isAbandoned()) {
        // Nobody will fill it: seen at once.
        lastObservedChangeCount_ = contents->changeCount();
        offerAgainWhatItsOwnerLeft(*contents);
        return nullptr;
    }
    // Each new change starts its own count of looks. The first seven return null and the eighth
    // returns the contents, empty as they are, so that the change gets marked as seen. With timer
    // ticks alone that is 7 × 150 ms, about a second after the first look; polls from signals and
    // application switches count as looks too.
    if (emptyChange_.changeCount != contents->changeCount()) emptyChange_ = {.changeCount = contents->changeCount()};
    return ++emptyChange_.looks > kMaxLooksAtEmptyChange ? contents : nullptr;
}

ClipboardAttributionTracker::BundleIDs ClipboardMonitor::ignoredBundleIDs() const {
    const auto& ignored = model_.settings().ignoredAppBundleIDs;
    return {ignored.begin(), ignored.end()};
}

bool ClipboardMonitor::mayCapture(const PasteboardContents& contents, const SourceApplication& source) {
    // Our own writes are turned away first, by change count and then by marker type, so the
    // privacy filter judges only what is left.
    if (model_.directPaste().consumeOwnWriteMarkerIfMatching(contents.changeCount())) return false;
    if (contents.hasType(DirectPasteService::kSelfOriginMarkerType)) return false;
    const std::set<std::string> types(contents.types().begin(), contents.types().end());
    return model_.settings().makePrivacyFilter(model_.pauseState()).shouldCapture(types, source.bundleID, Date::now());
}

// The owner has left the clipboard empty. What the latest capture stored of its copy, and only that, is offered again
// as our own write; anything else was not ours to keep, and a secret goes with its owner.
void ClipboardMonitor::offerAgainWhatItsOwnerLeft(const PasteboardContents& contents) {
    // Emptying the clipboard is a change of its own, so the count must be exactly one higher.
    // After a capture from change 41, an abandoned 42 qualifies; 43 does not, because another
    // change came between.
    if (!lastCapture_ || lastCapture_->changeCount + 1 != contents.changeCount()) return;
    // Taken out before anything else is checked, so one capture is offered at most once, even when
    // it turns out to be secret or its clip is no longer in the model.
    const Capture capture = *std::exchange(lastCapture_, std::nullopt);
    const ClipRef clip = capture.isSecret ? nullptr : model_.itemByID(capture.clipID);
    if (clip) model_.directPaste().offerAgain(clip, contents.changeCount(), model_.store());
}

// The owner is told that it may quit once its change has been captured or turned down.
void ClipboardMonitor::settleHandOver() {
    if (!pendingHandOver_) return;
    const int changeCount = *pendingHandOver_;
    const bool isSuperseded = pasteboard_.changeCount() != changeCount;
    // A superseded request is answered at once. Otherwise the answer waits until the change has
    // been seen and no job is out: for change 12, an observed count of 11 waits, and so does 12
    // with one capture pending. The counter covers all captures, so an older one still running
    // delays the answer as well.
    if (!isSuperseded && (lastObservedChangeCount_ != changeCount || pendingCaptures_ > 0)) return;
    // Cleared before the answer goes out, so that a call leading back here finds nothing left to
    // answer.
    pendingHandOver_.reset();
    // A change that was refused, or whose capture stored nothing, never became `lastCapture_`, so
    // its owner is told no.
    const bool isKept =
        !isSuperseded && lastCapture_ && lastCapture_->changeCount == changeCount && !lastCapture_->isSecret;
    pasteboard_.finishHandOver(changeCount, isKept);
}

void ClipboardMonitor::processPasteboardChange(const ContentsRef& contents, const SourceApplication& source) {
    if (!mayCapture(*contents, source)) return;

    const std::set<std::string> types(contents->types().begin(), contents->types().end());
    const CaptureMetadata metadata{.source = source,
                                   .capturedAt = Date::now(),
                                   .changeCount = contents->changeCount(),
                                   .isSecret = PrivacyFilter::marksSecret(types)};
    // Settled here, before the worker starts, which gets only the resulting flag. The lookup is
    // made only when there is a file URL.
    const bool isFromFileManager = contents->hasType(PasteboardType::kFileURL) && isFileManager(source);
    ++pendingCaptures_;
    runInBackground(
        captures_,
        [=, limits = options_.limits] { return snapshotPasteboard(*contents, metadata, limits, isFromFileManager); },
        [this, metadata](std::optional<CapturedPasteboard> captured) {
            // An image raises the counter again in `scheduleImageCapture` before `settleHandOver`
            // looks at it: a lone image goes 1, 0, 1, and the owner keeps waiting until decoding
            // is done as well.
            --pendingCaptures_;
            if (auto* clip = captured ? std::get_if<ClipItem>(&*captured) : nullptr) {
                commitCapturedItem(std::move(*clip), metadata);
            } else if (captured) {
                scheduleImageCapture(std::get<ImageSources>(std::move(*captured)), metadata);
            }
            settleHandOver();
        });
}

void ClipboardMonitor::scheduleImageCapture(ImageSources sources, const CaptureMetadata& metadata) {
    // Must be built before `decode`, which moves `sources` away, because it copies the file path
    // out of them.
    auto finish = [this, filePath = sources.filePath, metadata](std::optional<DecodedImagePayload> decoded) {
        --pendingCaptures_;
        finishImageCapture(std::move(decoded), filePath, metadata);
        settleHandOver();
    };
    auto decode = [sources = std::move(sources), maxFileBytes = options_.limits.maxImageFileBytes,
                   fileLoader = options_.imageFileLoader, wanted = captures_.token()]() mutable {
        return decodeImage(std::move(sources), maxFileBytes, fileLoader, wanted);
    };
    ++pendingCaptures_;
    runInBackground(captures_, std::move(decode), std::move(finish));
}

void ClipboardMonitor::finishImageCapture(std::optional<DecodedImagePayload> decoded,
                                          const std::optional<FilePath>& filePath, const CaptureMetadata& metadata) {
    // An image that cannot be decoded or saved is still kept as a plain file clip if it has a
    // path; without one, nothing is stored. Saving goes before the commit, so that a clip does not
    // enter the model ahead of its image file.
    if (!decoded || !saveImageFile(*decoded)) {
        if (filePath) commitCapturedItem(capturedFileClip({*filePath}, metadata), metadata);
        return;
    }
    const ClipRef stored = commitCapturedItem(capturedImageClip(*decoded, filePath, metadata), metadata);
    if (!stored) return;
    ClipThumbnailService::shared().loadStoredImage(imageFilenameForContentHash(decoded->contentHash), model_.store(),
                                                   ClipThumbnailService::kCardMaxPixel, captures_,
                                                   [](const QImage&) {});
    // The stored clip is passed and not the captured one, so recognition is skipped if it already
    // has its text. The PNG is moved out last, after the file, the clip and the thumbnail request
    // have used the payload.
    ocrScheduler_.recognizeCapturedImage(*stored, std::move(decoded->png));
}

bool ClipboardMonitor::saveImageFile(const DecodedImagePayload& image) {
    model_.restoreStoreIfRemoved();
    try {
        // The name comes from the content hash, so a repeated copy of the same image maps to the
        // same file.
        model_.store().saveImageDataIfAbsent(image.png, imageFilenameForContentHash(image.contentHash));
        // Only `std::runtime_error` and what derives from it counts as a failed save; other
        // exceptions pass through.
        return true;
    } catch (const std::runtime_error& error) {
        model_.reportCaptureFailure("Failed to save image: ", error);
        return false;
    }
}

ClipRef ClipboardMonitor::commitCapturedItem(ClipItem clip, const CaptureMetadata& metadata) {
    // Captures finish in any order, and a slow one must not push a later copy of the same content back in time.
    const ClipList clips = model_.items();
    const auto same = std::ranges::find(*clips, clip.contentHash, &ClipItem::contentHash);
    // If a slow capture is stamped 10:00:01 and the list already holds the same content from
    // 10:00:04, the clip goes in with 10:00:04.
    if (same != clips->end()) clip.createdAt = std::max(clip.createdAt, (*same)->createdAt);
    ClipRef stored = model_.handleCapturedItem(clip, Date::now());
    // A late capture of change 7 is stored but does not replace the record of change 8.
    if (!stored || (lastCapture_ && lastCapture_->changeCount > metadata.changeCount)) return stored;
    // Must be set before the check below, since `offerAgainWhatItsOwnerLeft` works from it.
    lastCapture_ = Capture{.changeCount = metadata.changeCount, .clipID = stored->id, .isSecret = metadata.isSecret};
    // Its owner may have quit while it was on its way.
    if (const ContentsRef contents = pasteboard_.contents(); contents && contents->isAbandoned()) {
        offerAgainWhatItsOwnerLeft(*contents);
    }
    return stored;
}

}  // namespace quellio
