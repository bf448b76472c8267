#include "TovrelCore/Recognition/OCRBacklog.h"

#include <algorithm>
#include <functional>

namespace quellio {

bool OCRSizeLimit::admits(const std::optional<PixelSize>& size) const {
    if (!size) return true;
    const auto [shorterSide, longerSide] = std::minmax(size->width, size->height);
    return shorterSide >= 1 && longerSide <= maxDimension && shorterSide * longerSide <= maxPixelCount;
}

std::vector<ClipRef> OCRBacklog::itemsToRead(std::span<const ClipRef> clips, OCRSizeLimit sizeLimit, int limit,
                                             const std::set<Uuid>& excluding) {
    std::vector<ClipRef> unread;
    std::ranges::copy_if(clips, std::back_inserter(unread), [&](const ClipRef& clip) {
        return clip->kind == ClipKind::image && !clip->ocrText && clip->imageFilename &&
               !excluding.contains(clip->id) && sizeLimit.admits(clip->imageSize);
    });
    std::ranges::stable_sort(unread, std::greater(), [](const ClipRef& clip) { return clip->createdAt; });
    if (std::ssize(unread) > limit) unread.resize(static_cast<std::size_t>(std::max(limit, 0)));
    return unread;
}

}  // namespace quellio
