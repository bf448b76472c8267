#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelPlatform/Async/Background.h"

namespace quellio {

class ThumbnailCache;
class TovrelStore;
struct DecodedThumbnail;

enum class ThumbnailDecodeOrigin { ramCache, diskCache, coldDecode };

/// Serves a clip's stored image, ready to draw and at most `maxPixel` on its longer side: from memory, from the store's
/// thumbnail file, or by decoding the image on a worker. A null image means that there is none. Main thread only.
class ClipThumbnailService {
public:
    /// The size of card thumbnails, and the only one that is kept on disk.
    static constexpr int kCardMaxPixel = 640;
    static constexpr std::size_t kDefaultRAMCountLimit = 400;
    static constexpr std::size_t kDefaultRAMCostLimitBytes = std::size_t{64} << 20;

    using Completion = std::function<void(const QImage&)>;

    /// Prewarming goes on for as long as this is kept.
    using PrewarmTask = std::shared_ptr<void>;

    static ClipThumbnailService& shared();

    ClipThumbnailService(std::size_t ramCountLimit, std::size_t ramCostLimitBytes);
    ~ClipThumbnailService();

    /// Both look in memory only, and so are safe while painting.
    QImage cachedStoredImage(const std::string& filename, const TovrelStore& store, int maxPixel) const;
    bool cachedStoredImageHasTransparency(const std::string& filename, const TovrelStore& store, int maxPixel) const;

    /// Calls `completion` once, unless `scope` ends first: before returning when the answer is at hand, else from the
    /// event loop. Equal requests share one decode, which fills the caches even if nobody waits for it any more. A card
    /// thumbnail decoded anew is written to disk on a worker while its clip, `shownFor` if given, still names it.
    void loadStoredImage(const std::string& filename, TovrelStore& store, int maxPixel, const TaskScope& scope,
                         Completion completion, std::optional<Uuid> shownFor = std::nullopt);

    /// Decodes, and writes a card thumbnail decoded anew, on the calling thread.
    QImage loadStoredImageNow(const std::string& filename, TovrelStore& store, int maxPixel);

    /// Loads the first `limit` images into memory, then optionally writes the missing thumbnail files of the rest.
    /// `whenDone` runs once the last image has been taken, unless the task is let go first.
    [[nodiscard]] PrewarmTask prewarmStoredImages(const ClipList& clips, TovrelStore& store, int limit, int maxPixel,
                                                  bool persistAllRemainingToDisk, std::function<void()> whenDone = {});

    void clearMemoryCache();

    /// The natural size of a served image, which has two pixels to the point.
    static QSize sizeInPoints(const QImage& image);

    std::function<void(const std::string& filename, ThumbnailDecodeOrigin)> onLoadOriginForTesting;

private:
    struct Request;
    class Prewarmer;

    QImage cachedImage(const Request& request);
    QImage accept(const Request& request, std::optional<DecodedThumbnail> decoded);
    void finishSharedDecode(const Request& request, std::optional<DecodedThumbnail> decoded);

    std::unique_ptr<ThumbnailCache> ramCache_;
    /// Who waits for each running decode, by cache key.
    std::map<std::string, std::vector<Completion>> inFlight_;
    TaskScope lifetime_;
};

}  // namespace quellio
