#include "TovrelUI/Kit/BitmapCache.h"

#include <algorithm>

namespace quellio {

// QCache knows one limit. Charging every bitmap at least its share of the bytes makes that bound the number too.
BitmapCache::BitmapCache(Limits limits) : bitmaps_(limits.bytes), leastCost_(limits.bytes / limits.count) {}

QImage BitmapCache::find(const std::string& key) const {
    const QImage* bitmap = bitmaps_.object(key);
    return bitmap ? *bitmap : QImage();
}

void BitmapCache::insert(const std::string& key, const QImage& bitmap) {
    if (!bitmap.isNull()) bitmaps_.insert(key, new QImage(bitmap), std::max(bitmap.sizeInBytes(), leastCost_));
}

void BitmapCache::removeAll() {
    bitmaps_.clear();
}

}  // namespace quellio
