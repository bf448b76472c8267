/*
 * Turns stored pictures into thumbnails, kept in a RAM cache and, at the card size, in files too.
 * A load tries the RAM cache, then decodes on a worker, and callers that ask for the same key
 * meanwhile share that decode through `inFlight_`. `finishSharedDecode` then starts the file
 * write, fills the cache and answers the waiting callers. Prewarming sends its first pictures
 * through the same load and only makes files for the rest. Clips can be deleted while a worker
 * runs, so the store is asked whether a picture is still named before its file is written.
 */
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/BackgroundPriority.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelServices/Thumbnails/ThumbnailDecoding.h"

namespace quellio {
namespace {

// The directory keeps stores apart and the number keeps sizes apart: directory `/data`, size 200
// and `a.png` give `/data|200|a.png`. Normalising lets `/data/./clips` and `/data/clips` share one
// entry.
std::string cacheKey(const std::string& filename, const TovrelStore& store, int maxPixel) {
    return text::concat(store.baseDirectory().lexically_normal().native(), "|", maxPixel, "|", filename);
}

std::optional<ThumbnailFiles> filesOf(const std::string& filename, const TovrelStore& store, int maxPixel) {
    const auto image = store.imageURL(filename);
    if (!image) return std::nullopt;
    // At any other size the decode gets no thumbnail path, so differently sized results cannot mix
    // in one file.
    const bool isKeptOnDisk = maxPixel == ClipThumbnailService::kCardMaxPixel;
    return ThumbnailFiles{.image = *image, .thumbnail = isKeptOnDisk ? store.thumbnailURL(filename) : std::nullopt};
}

void persist(const DecodedThumbnail& decoded, const std::string& filename,
             const std::weak_ptr<TovrelStore>& weakStore) {
    const auto store = weakStore.lock();
    if (!store || !decoded.pngToPersist) return;
    try {
        // A clip that was deleted during the decode must leave no picture behind.
        if (store->hasLiveImageReference(filename)) store->saveThumbnailData(*decoded.pngToPersist, filename);
    } catch (const std::runtime_error&) {
        // The file only saves time; the next cold decode tries again.
    }
}

/// A stored picture, and the clip that shows it when that is known.
struct PictureOfClip {
    std::string filename;
    std::optional<Uuid> clipID;
};

/// Where the picture's thumbnail belongs, while its clip is stored and names it; without a clip, while any does.
/// Asking by the clip's id reads one row, where asking for any clip reads the history down to the newest that does.
std::optional<std::filesystem::path> thumbnailFileWhileNamed(const PictureOfClip& picture,
                                                             const std::weak_ptr<TovrelStore>& weakStore) {
    const auto store = weakStore.lock();
    try {
        if (!store) return std::nullopt;
        const bool isNamed = picture.clipID ? store->clipNamesImage(*picture.clipID, picture.filename)
                                            : store->hasLiveImageReference(picture.filename);
        if (!isNamed) return std::nullopt;
        return store->thumbnailURL(picture.filename);
    } catch (const std::runtime_error&) {
        // A store that cannot be read counts as not naming the picture, so nothing is written, or
        // a file just written is removed.
        return std::nullopt;
    }
}

/// Writes a thumbnail file on a worker, since its write and syncs wait on the disk, and then `then` on the main thread.
/// A clip that was deleted during the decode or the write leaves no picture behind.
void writeThumbnailWhileNamed(PictureOfClip picture, Bytes png, const std::weak_ptr<TovrelStore>& store,
                              const TaskScope& scope, std::function<void()> then) {
    const std::optional<std::filesystem::path> file = thumbnailFileWhileNamed(picture, store);
    // `then` must run even when there is nothing to write, because the prewarmer relies on it to
    // move on to its next picture.
    if (!file) return then();
    auto writeFile = [file = *file, png = std::move(png)] {
        try {
            writePrivateAtomicFile(png, file, "thumbnail");
            return true;
        } catch (const std::runtime_error&) {
            return false;  // the file only saves time; the next cold decode tries again
        }
    };
    runInBackground(
        scope, [writeFile = std::move(writeFile)] { return atBackgroundPriority(writeFile); },
        [picture = std::move(picture), store, file = *file, then = std::move(then)](bool written) {
            std::error_code ignored;
            // The clip may have been deleted after the first check passed, while the worker was
            // writing, so the check is repeated and the fresh file removed. A failed removal is
            // ignored.
            if (written && !thumbnailFileWhileNamed(picture, store)) std::filesystem::remove(file, ignored);
            then();
        });
}

}  // namespace

// What a load carries from the request to the end of its decode. The store is held weakly, so a
// pending decode does not keep it alive, and the key is built up front because it needs the
// store's directory.
struct ClipThumbnailService::Request {
    Request(const std::string& imageFilename, TovrelStore& imageStore, int maxPixel,
            std::optional<Uuid> shownFor = std::nullopt)
        : filename(imageFilename),
          clipID(shownFor),
          store(imageStore.weakReference()),
          key(cacheKey(filename, imageStore, maxPixel)) {}

    std::string filename;
    std::optional<Uuid> clipID;
    std::weak_ptr<TovrelStore> store;
    // Built from the member `filename`, so it must stay declared after it.
    std::string key;
};

/// Takes one image at a time, each on a turn of its own of the event loop, so that a long history never holds it up.
class ClipThumbnailService::Prewarmer {
public:
    struct Image {
        std::string filename;
        Uuid clipID;
    };

    Prewarmer(ClipThumbnailService& service, TovrelStore& store, int maxPixel, std::deque<Image> images,
              int memoryCount, std::function<void()> whenDone)
        : service_(service),
          serviceLifetime_(service.lifetime_.token()),
          store_(store.weakReference()),
          maxPixel_(maxPixel),
          images_(std::move(images)),
          memoryCount_(memoryCount),
          whenDone_(std::move(whenDone)) {
        continueLater();
    }

private:
    void continueLater() {
        // A picture already in the RAM cache completes inside `loadStoredImage`; going through the
        // timer, rather than calling `step` directly, keeps a run of those from nesting ever
        // deeper.
        nextStep_.start(0, [this] { step(); });
    }

    void step() {
        const auto store = store_.lock();
        // `service_` is a bare reference, so the lifetime token is checked before it is used. When
        // the store or the service is gone, the chain stops without calling `whenDone_`.
        if (!store || serviceLifetime_.expired()) return;
        if (images_.empty()) {
            // Emptied before the call, so it runs only once, and the function lives on in a
            // temporary even if it drops this prewarmer.
            if (whenDone_) std::exchange(whenDone_, {})();
            return;
        }
        const Image image = std::move(images_.front());
        images_.pop_front();
        // The first pictures fill the RAM cache and later ones are only brought to disk: with a
        // limit of 2 and 5 queued pictures, 2 take this branch and 3 the other.
        if (memoryCount_ > 0) {
            --memoryCount_;
            service_.loadStoredImage(image.filename, *store, maxPixel_, scope_,
                                     [this](const QImage&) { continueLater(); });
        } else {
            ensureThumbnailOnDisk(image, *store);
        }
    }

    // Thousands of pictures of a long history pass here, one on each of as many turns of the event loop, while the
    // panel may open at any of them. The main thread only looks the picture's clip up by its id.
    void ensureThumbnailOnDisk(const Image& image, const TovrelStore& store) {
        const auto files = filesOf(image.filename, store, maxPixel_);
        if (!files || !files->thumbnail || files->hasThumbnailFile()) return continueLater();
        const auto decode = [files, maxPixel = maxPixel_] { return decodeThumbnail(*files, maxPixel); };
        runInBackground(
            scope_, [decode] { return atBackgroundPriority(decode); },
            [this, image](std::optional<DecodedThumbnail> decoded) {
                // Only the PNG is of use here; the decoded image is dropped and does not enter the
                // RAM cache.
                if (!decoded || !decoded->pngToPersist) return continueLater();
                writeThumbnailWhileNamed({.filename = image.filename, .clipID = image.clipID},
                                         std::move(*decoded->pngToPersist), store_, scope_,
                                         [this] { continueLater(); });
            });
    }

    ClipThumbnailService& service_;
    std::weak_ptr<void> serviceLifetime_;
    std::weak_ptr<TovrelStore> store_;
    int maxPixel_;
    std::deque<Image> images_;
    int memoryCount_;
    std::function<void()> whenDone_;
    DelayedCall nextStep_;
    TaskScope scope_;
};

ClipThumbnailService& ClipThumbnailService::shared() {
    static ClipThumbnailService service(kDefaultRAMCountLimit, kDefaultRAMCostLimitBytes);
    return service;
}

ClipThumbnailService::ClipThumbnailService(std::size_t ramCountLimit, std::size_t ramCostLimitBytes)
    : ramCache_(std::make_unique<ThumbnailCache>(ramCountLimit, ramCostLimitBytes)) {}

ClipThumbnailService::~ClipThumbnailService() = default;

QImage ClipThumbnailService::cachedStoredImage(const std::string& filename, const TovrelStore& store,
                                               int maxPixel) const {
    const Thumbnail* cached = ramCache_->find(cacheKey(filename, store, maxPixel));
    return cached ? cached->image : QImage();
}

bool ClipThumbnailService::cachedStoredImageHasTransparency(const std::string& filename, const TovrelStore& store,
                                                            int maxPixel) const {
    const Thumbnail* cached = ramCache_->find(cacheKey(filename, store, maxPixel));
    return cached && cached->hasTransparency;
}

void ClipThumbnailService::loadStoredImage(const std::string& filename, TovrelStore& store, int maxPixel,
                                           const TaskScope& scope, Completion completion,
                                           std::optional<Uuid> shownFor) {
    const Request request(filename, store, maxPixel, shownFor);
    // A cache hit or a missing picture completes before this call returns, and a decode completes
    // later, so callers must cope with both orders.
    if (const QImage cached = cachedImage(request); !cached.isNull()) return completion(cached);
    const auto files = filesOf(filename, store, maxPixel);
    if (!files) return completion(QImage());

    std::vector<Completion>& waiting = inFlight_[request.key];
    // Waiters share the decode but not their lifetimes: a completion is skipped if its own caller
    // has gone.
    waiting.push_back([caller = scope.token(), completion = std::move(completion)](const QImage& image) {
        if (!caller.expired()) completion(image);
    });
    // The first caller goes on to start the decode; a second makes the size 2 and leaves with its
    // completion queued.
    if (waiting.size() > 1) return;
    // Bound to `lifetime_` rather than to the first caller's scope, since others may be waiting
    // and the cache wants the result anyway.
    runInBackground(
        lifetime_, [files, maxPixel] { return decodeThumbnail(*files, maxPixel); },
        [this, request](std::optional<DecodedThumbnail> decoded) { finishSharedDecode(request, std::move(decoded)); });
}

QImage ClipThumbnailService::loadStoredImageNow(const std::string& filename, TovrelStore& store, int maxPixel) {
    const Request request(filename, store, maxPixel);
    if (QImage cached = cachedImage(request); !cached.isNull()) return cached;
    const auto files = filesOf(filename, store, maxPixel);
    if (!files) return {};
    // Decodes on the calling thread, even when a shared decode of the same key is under way.
    std::optional<DecodedThumbnail> decoded = decodeThumbnail(*files, maxPixel);
    if (decoded) persist(*decoded, request.filename, request.store);
    return accept(request, std::move(decoded));
}

ClipThumbnailService::PrewarmTask ClipThumbnailService::prewarmStoredImages(const ClipList& clips, TovrelStore& store,
                                                                            int limit, int maxPixel,
                                                                            bool persistAllRemainingToDisk,
                                                                            std::function<void()> whenDone) {
    const bool wantsRemaining = persistAllRemainingToDisk && maxPixel == kCardMaxPixel;
    std::deque<Prewarmer::Image> images;
    for (const ClipRef& clip : *clips) {
        // With a limit of 2, the walk stops at the second picture unless the remaining ones are
        // wanted for disk; then it goes through the whole history.
        if (!wantsRemaining && std::ssize(images) >= limit) break;
        if (clip->kind == ClipKind::image && clip->imageFilename) images.push_back({*clip->imageFilename, clip->id});
    }
    // The prewarmer's steps hold only a bare pointer to it, so the returned handle is what keeps
    // it alive and the work going.
    return std::make_shared<Prewarmer>(*this, store, maxPixel, std::move(images), limit, std::move(whenDone));
}

void ClipThumbnailService::clearMemoryCache() {
    ramCache_->clear();
}

QSize ClipThumbnailService::sizeInPoints(const QImage& image) {
    // Halves are whole numbers and at least 1: 321 by 1 becomes 160 by 1, and a null image gives 1
    // by 1.
    return QSize(image.width() / 2, image.height() / 2).expandedTo({1, 1});
}

QImage ClipThumbnailService::cachedImage(const Request& request) {
    const Thumbnail* cached = ramCache_->find(request.key);
    if (!cached) return {};
    // Copied out before the hook runs, because `cached` points into the cache and the hook could
    // change it.
    QImage image = cached->image;
    if (onLoadOriginForTesting) onLoadOriginForTesting(request.filename, ThumbnailDecodeOrigin::ramCache);
    return image;
}

QImage ClipThumbnailService::accept(const Request& request, std::optional<DecodedThumbnail> decoded) {
    // A failed decode is not cached, so a later request tries again.
    if (!decoded) return {};
    ramCache_->insert(request.key, decoded->thumbnail);
    if (onLoadOriginForTesting) onLoadOriginForTesting(request.filename, decoded->origin);
    return decoded->thumbnail.image;
}

void ClipThumbnailService::finishSharedDecode(const Request& request, std::optional<DecodedThumbnail> decoded) {
    if (decoded && decoded->pngToPersist) {
        // Moves out only the PNG; the thumbnail stays in `decoded` for `accept`. The waiting
        // callers are answered without waiting for the disk.
        writeThumbnailWhileNamed({.filename = request.filename, .clipID = request.clipID},
                                 std::move(*decoded->pngToPersist), request.store, lifetime_, [] {});
    }
    const QImage image = accept(request, std::move(decoded));
    // Taken out before the completions run, so that one asking for the same key again cannot grow
    // the list being walked.
    const auto finished = inFlight_.extract(request.key);
    for (const Completion& completion : finished.mapped()) completion(image);
}

}  // namespace quellio
