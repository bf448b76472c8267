#include "TovrelServices/Model/CardTextCache.h"

#include <utility>

namespace quellio {
namespace {

constexpr std::size_t kGenerationSize = 256;

}  // namespace

CardTextPresentation CardTextCache::presentation(const ClipRef& clip) {
    if (recent_.size() >= kGenerationSize) older_ = std::exchange(recent_, {});
    recent_.insert(older_.extract(clip->id));

    Entry& entry = recent_[clip->id];
    if (entry.clip.lock() != clip) entry = {clip, CardTextPresentation(clip->plainText, Locale::current())};
    return entry.presentation;
}

}  // namespace quellio
