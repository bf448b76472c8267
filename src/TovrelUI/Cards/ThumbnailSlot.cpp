/*
 * Holds at most one thumbnail request and hands out the image that arrived for it. Each new source
 * or size gets a fresh request with its own task scope, and the old one is let go with its scope
 * and image.
 */
#include "TovrelUI/Cards/ThumbnailSlot.h"

#include "TovrelPlatform/Async/Background.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"

namespace quellio {

/// One load and its result. Replacing it is what keeps a late picture from landing.
struct ThumbnailSlot::Request {
    TaskScope scope;
    ThumbnailSource source;
    int maxPixel = 0;
    QImage image;
    bool hasTransparency = false;
    std::function<void()> onArrival;
};

ThumbnailSlot::ThumbnailSlot(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

void ThumbnailSlot::show(const std::optional<ThumbnailSource>& source, TovrelStore& store, int maxPixel) {
    if (!source) return clear();
    // A request that is still loading, or that ended without an image, counts as the same too, so
    // repeated calls start no second load.
    if (request_ && request_->source == *source && request_->maxPixel == maxPixel) return;
    request_ = std::make_shared<Request>();
    request_->source = *source;
    request_->maxPixel = maxPixel;
    ClipThumbnails::load(*source, store, maxPixel, request_->scope,
                         [&request = *request_, &store](const QImage& image) {
                             request.image = image;
                             request.hasTransparency = request.source.kind == ThumbnailSource::Kind::stored &&
                                                       ClipThumbnailService::shared().cachedStoredImageHasTransparency(
                                                           request.source.location, store, request.maxPixel);
                             if (request.onArrival) request.onArrival();
                         });
    // Set only after the load call has returned: a picture delivered during that call finds this
    // empty and does not run `onChange_`, so the caller just reads `image()`.
    request_->onArrival = onChange_;
}

void ThumbnailSlot::clear() {
    request_.reset();
}

QImage ThumbnailSlot::image() const {
    return request_ ? request_->image : QImage();
}

bool ThumbnailSlot::hasTransparency() const {
    return request_ && request_->hasTransparency;
}

}  // namespace quellio
