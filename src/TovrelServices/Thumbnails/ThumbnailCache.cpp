/*
 * Keeps a recency list and a key index in step: a hit moves its entry to the front, and an
 * insertion evicts from the back until both limits hold.
 */
#include "TovrelServices/Thumbnails/ThumbnailCache.h"

namespace quellio {
namespace {

std::size_t costOf(const Thumbnail& thumbnail) {
    return static_cast<std::size_t>(thumbnail.image.sizeInBytes());
}

}  // namespace

ThumbnailCache::ThumbnailCache(std::size_t countLimit, std::size_t costLimitBytes)
    : countLimit_(countLimit), costLimitBytes_(costLimitBytes) {}

const Thumbnail* ThumbnailCache::find(const std::string& key) {
    const auto found = entriesByKey_.find(key);
    if (found == entriesByKey_.end()) return nullptr;
    // Splicing relinks the node in place, so the iterators held in the index stay valid.
    newestFirst_.splice(newestFirst_.begin(), newestFirst_, found->second);
    return &found->second->thumbnail;
}

void ThumbnailCache::insert(const std::string& key, Thumbnail thumbnail) {
    // The old entry goes even when the new image proves too large to keep, so the key cannot go on
    // serving it.
    if (const auto old = entriesByKey_.find(key); old != entriesByKey_.end()) remove(old->second);
    if (costOf(thumbnail) > costLimitBytes_) return;

    costBytes_ += costOf(thumbnail);
    newestFirst_.push_front({key, std::move(thumbnail)});
    entriesByKey_[key] = newestFirst_.begin();
    while (newestFirst_.size() > countLimit_ || costBytes_ > costLimitBytes_) remove(std::prev(newestFirst_.end()));
}

void ThumbnailCache::clear() {
    entriesByKey_.clear();
    newestFirst_.clear();
    costBytes_ = 0;
}

void ThumbnailCache::remove(std::list<Entry>::iterator entry) {
    // The node holds the image and key that these two lines read, so it must be erased last.
    costBytes_ -= costOf(entry->thumbnail);
    entriesByKey_.erase(entry->key);
    newestFirst_.erase(entry);
}

}  // namespace quellio
