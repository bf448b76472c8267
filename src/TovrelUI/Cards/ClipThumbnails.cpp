/*
 * Finds and loads thumbnails, sending stored images to the thumbnail service and files on disk to
 * a memory cache kept here. Requests for the same path and size gather under one key while a
 * single background load runs; its result enters the cache and then goes to the waiters whose
 * scopes still live. A file without a preview gets the icon of its type, which a second cache
 * keeps by extension.
 */
#include "TovrelUI/Cards/ClipThumbnails.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Files/FilePreview.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Cards/DocumentIcon.h"
#include "TovrelUI/Kit/BitmapCache.h"

namespace quellio {
namespace {

constexpr BitmapCache::Limits kPreviewLimits{.count = 400, .bytes = 64 << 20};
// At four bytes a pixel an icon of 256 by 256 takes 256 KiB, so 32 of them come to exactly 8 MiB.
constexpr BitmapCache::Limits kTypeIconLimits{.count = 32, .bytes = 8 << 20};
constexpr int kTypeIconSide = 256;
constexpr std::size_t kLongestPath = 4096;

/// The previews of files on disk, and the views that wait for one.
class FilePreviewRAMCache {
public:
    static FilePreviewRAMCache& shared() {
        static FilePreviewRAMCache cache;
        return cache;
    }

    QImage find(const std::string& path, int maxPixel) const { return previews_.find(keyOf(path, maxPixel)); }

    void load(const std::string& path, int maxPixel, const TaskScope& scope, ClipThumbnails::Completion completion) {
        if (const QImage preview = find(path, maxPixel); !preview.isNull()) return completion(preview);
        const std::string key = keyOf(path, maxPixel);
        // Must be read before the next line, where operator[] creates the entry and would make the
        // answer true for the first request too.
        const bool isInFlight = waiters_.contains(key);
        waiters_[key].push_back({scope.token(), std::move(completion)});
        if (isInFlight) return;
        // The load runs in the cache's own scope, not the caller's, so a view that goes away does
        // not end a load that others wait for.
        runInBackground(
            loads_, [path, maxPixel] { return loadFilePreview(path, maxPixel); },
            [this, key, path](const QImage& preview) {
                // The fallback icon is cached like a preview, so while it stays there the file is
                // not tried again.
                finish(key, preview.isNull() ? ClipThumbnails::fileTypeIcon(path) : preview);
            });
    }

private:
    struct Waiter {
        // Held weakly, so waiting does not keep the requester's scope alive.
        std::weak_ptr<void> scope;
        ClipThumbnails::Completion completion;
    };

    static std::string keyOf(const std::string& path, int maxPixel) {
        return text::concat("file|", maxPixel, "|", path);
    }

    void finish(const std::string& key, const QImage& image) {
        previews_.insert(key, image);
        // The waiters leave the map before any of them is called: a completion may call load
        // again, which could otherwise change the list during the loop. As the image is inserted
        // first, such a call can find it.
        const auto finished = waiters_.extract(key);
        for (const Waiter& waiter : finished.mapped()) {
            if (!waiter.scope.expired()) waiter.completion(image);
        }
    }

    BitmapCache previews_{kPreviewLimits};
    std::unordered_map<std::string, std::vector<Waiter>> waiters_;
    TaskScope loads_;
};

}  // namespace

std::optional<ThumbnailSource> ThumbnailSource::of(const ClipItem& clip) {
    if (clip.kind == ClipKind::image && clip.imageFilename) return stored(*clip.imageFilename, clip.id);
    if (clip.kind != ClipKind::file) return std::nullopt;
    // A file clip without listed paths uses its text as the path, cut to 4096 bytes.
    return file(clip.filePaths.empty() ? clip.plainText.substr(0, kLongestPath) : clip.filePaths.front().bytes());
}

QImage ClipThumbnails::cached(const ThumbnailSource& source, const TovrelStore& store, int maxPixel) {
    if (source.kind == ThumbnailSource::Kind::file)
        return FilePreviewRAMCache::shared().find(source.location, maxPixel);
    return ClipThumbnailService::shared().cachedStoredImage(source.location, store, maxPixel);
}

void ClipThumbnails::load(const ThumbnailSource& source, TovrelStore& store, int maxPixel, const TaskScope& scope,
                          Completion completion) {
    if (source.kind == ThumbnailSource::Kind::file) {
        FilePreviewRAMCache::shared().load(source.location, maxPixel, scope, std::move(completion));
    } else {
        ClipThumbnailService::shared().loadStoredImage(source.location, store, maxPixel, scope, std::move(completion),
                                                       source.clipID);
    }
}

QImage ClipThumbnails::fileTypeIcon(const std::string& path) {
    static BitmapCache icons(kTypeIconLimits);
    const std::string dotted = std::filesystem::path(path).extension();
    // "/a/Report.PDF" gives "pdf" and "b.tar.gz" gives "gz". Files without an extension share the
    // icon under the empty key.
    const std::string extension = text::lowercased(dotted.empty() ? dotted : dotted.substr(1));
    return icons.findOrMake(extension, [&] {
        const QImage themed = themeIconForExtension(extension, kTypeIconSide);
        return themed.isNull() ? renderDocumentIcon(toQt(extension), kTypeIconSide) : themed;
    });
}

}  // namespace quellio
