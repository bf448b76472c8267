#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include <QImage>

namespace quellio {

struct Thumbnail {
    QImage image{};
    bool hasTransparency = false;
};

/// Decoded images by key, bounded by count and by bytes. The least recently used go first.
class ThumbnailCache {
public:
    ThumbnailCache(std::size_t countLimit, std::size_t costLimitBytes);

    /// Valid until the next change; null on a miss.
    const Thumbnail* find(const std::string& key);
    void insert(const std::string& key, Thumbnail thumbnail);
    void clear();

private:
    struct Entry {
        std::string key;
        Thumbnail thumbnail;
    };

    void remove(std::list<Entry>::iterator entry);

    std::size_t countLimit_;
    std::size_t costLimitBytes_;
    std::size_t costBytes_ = 0;
    std::list<Entry> newestFirst_;
    std::unordered_map<std::string, std::list<Entry>::iterator> entriesByKey_;
};

}  // namespace quellio
