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

std::string cacheKey(const std::string& filename, const TovrelStore& store, int maxPixel) {
    return text::concat(store.baseDirectory().lexically_normal().native(), "|", maxPixel, "|", filename);
}

std::optional<ThumbnailFiles> filesOf(const std::string& filename, const TovrelStore& store, int maxPixel) {
    const auto image = store.imageURL(filename);
    if (!image) return std::nullopt;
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

}  // namespace

struct ClipThumbnailService::Request {
    Request(const std::string& imageFilename, TovrelStore& imageStore, int maxPixel)
        : filename(imageFilename), store(imageStore.weakReference()), key(cacheKey(filename, imageStore, maxPixel)) {}

    std::string filename;
    std::weak_ptr<TovrelStore> store;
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
        nextStep_.start(0, [this] { step(); });
    }

    void step() {
        const auto store = store_.lock();
        if (!store || serviceLifetime_.expired()) return;
        if (images_.empty()) {
            if (whenDone_) std::exchange(whenDone_, {})();
            return;
        }
        const Image image = std::move(images_.front());
        images_.pop_front();
        if (memoryCount_ > 0) {
            --memoryCount_;
            service_.loadStoredImage(image.filename, *store, maxPixel_, scope_,
                                     [this](const QImage&) { continueLater(); });
        } else {
            ensureThumbnailOnDisk(image, *store);
        }
    }

    // Thousands of pictures of a long history pass here, one on each of as many turns of the event loop, while the
    // panel may open at any of them. The main thread only looks the picture's clip up by its id: asking whether any
    // clip names the picture would read far into the history, and the file's write and syncs wait on the disk.
    void ensureThumbnailOnDisk(const Image& image, const TovrelStore& store) {
        const auto files = filesOf(image.filename, store, maxPixel_);
        if (!files || !files->thumbnail || files->hasThumbnailFile()) return continueLater();
        const auto decode = [files, maxPixel = maxPixel_] { return decodeThumbnail(*files, maxPixel); };
        runInBackground(
            scope_, [decode] { return atBackgroundPriority(decode); },
            [this, image](std::optional<DecodedThumbnail> decoded) {
                if (!decoded || !decoded->pngToPersist) return continueLater();
                write(image, std::move(*decoded->pngToPersist));
            });
    }

    void write(const Image& image, Bytes png) {
        const std::optional<std::filesystem::path> file = fileWhileNamed(image);
        // A clip that was deleted during the decode must leave no picture behind.
        if (!file) return continueLater();
        auto writeFile = [file = *file, png = std::move(png)] {
            try {
                writePrivateAtomicFile(png, file, "thumbnail");
                return true;
            } catch (const std::runtime_error&) {
                return false;  // the file only saves time; the next cold decode tries again
            }
        };
        runInBackground(
            scope_, [writeFile = std::move(writeFile)] { return atBackgroundPriority(writeFile); },
            [this, image, file = *file](bool written) {
                // Nor one deleted during the write.
                std::error_code ignored;
                if (written && !fileWhileNamed(image)) std::filesystem::remove(file, ignored);
                continueLater();
            });
    }

    /// Where the picture's thumbnail belongs, while its clip is stored and names it.
    std::optional<std::filesystem::path> fileWhileNamed(const Image& image) const {
        const auto store = store_.lock();
        try {
            if (!store || !store->clipNamesImage(image.clipID, image.filename)) return std::nullopt;
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
        return store->thumbnailURL(image.filename);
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
                                           const TaskScope& scope, Completion completion) {
    const Request request(filename, store, maxPixel);
    if (const QImage cached = cachedImage(request); !cached.isNull()) return completion(cached);
    const auto files = filesOf(filename, store, maxPixel);
    if (!files) return completion(QImage());

    std::vector<Completion>& waiting = inFlight_[request.key];
    waiting.push_back([caller = scope.token(), completion = std::move(completion)](const QImage& image) {
        if (!caller.expired()) completion(image);
    });
    if (waiting.size() > 1) return;
    runInBackground(
        lifetime_, [files, maxPixel] { return decodeThumbnail(*files, maxPixel); },
        [this, request](std::optional<DecodedThumbnail> decoded) { finishSharedDecode(request, std::move(decoded)); });
}

QImage ClipThumbnailService::loadStoredImageNow(const std::string& filename, TovrelStore& store, int maxPixel) {
    const Request request(filename, store, maxPixel);
    if (QImage cached = cachedImage(request); !cached.isNull()) return cached;
    const auto files = filesOf(filename, store, maxPixel);
    return files ? accept(request, decodeThumbnail(*files, maxPixel)) : QImage();
}

ClipThumbnailService::PrewarmTask ClipThumbnailService::prewarmStoredImages(const ClipList& clips, TovrelStore& store,
                                                                            int limit, int maxPixel,
                                                                            bool persistAllRemainingToDisk,
                                                                            std::function<void()> whenDone) {
    const bool wantsRemaining = persistAllRemainingToDisk && maxPixel == kCardMaxPixel;
    std::deque<Prewarmer::Image> images;
    for (const ClipRef& clip : *clips) {
        if (!wantsRemaining && std::ssize(images) >= limit) break;
        if (clip->kind == ClipKind::image && clip->imageFilename) images.push_back({*clip->imageFilename, clip->id});
    }
    return std::make_shared<Prewarmer>(*this, store, maxPixel, std::move(images), limit, std::move(whenDone));
}

void ClipThumbnailService::clearMemoryCache() {
    ramCache_->clear();
}

QSize ClipThumbnailService::sizeInPoints(const QImage& image) {
    return QSize(image.width() / 2, image.height() / 2).expandedTo({1, 1});
}

QImage ClipThumbnailService::cachedImage(const Request& request) {
    const Thumbnail* cached = ramCache_->find(request.key);
    if (!cached) return {};
    QImage image = cached->image;
    if (onLoadOriginForTesting) onLoadOriginForTesting(request.filename, ThumbnailDecodeOrigin::ramCache);
    return image;
}

QImage ClipThumbnailService::accept(const Request& request, std::optional<DecodedThumbnail> decoded) {
    if (!decoded) return {};
    persist(*decoded, request.filename, request.store);
    ramCache_->insert(request.key, decoded->thumbnail);
    if (onLoadOriginForTesting) onLoadOriginForTesting(request.filename, decoded->origin);
    return decoded->thumbnail.image;
}

void ClipThumbnailService::finishSharedDecode(const Request& request, std::optional<DecodedThumbnail> decoded) {
    const QImage image = accept(request, std::move(decoded));
    const auto finished = inFlight_.extract(request.key);
    for (const Completion& completion : finished.mapped()) completion(image);
}

}  // namespace quellio
