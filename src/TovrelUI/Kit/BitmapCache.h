#pragma once

#include <string>

#include <QCache>
#include <QImage>

namespace quellio {

/// Bitmaps by key, bounded by number and by bytes; the one used longest ago goes first. Main thread only.
class BitmapCache {
public:
    struct Limits {
        qsizetype count = 0;
        qsizetype bytes = 0;
    };

    explicit BitmapCache(Limits limits);

    /// A null image when there is none.
    QImage find(const std::string& key) const;
    void insert(const std::string& key, const QImage& bitmap);
    void removeAll();

    template <typename Make>
    QImage findOrMake(const std::string& key, Make make) {
        QImage bitmap = find(key);
        if (bitmap.isNull()) {
            bitmap = make();
            insert(key, bitmap);
        }
        return bitmap;
    }

    qsizetype count() const { return bitmaps_.size(); }

private:
    QCache<std::string, QImage> bitmaps_;
    qsizetype leastCost_;
};

/// A key made of the numbers that a bitmap depends on.
template <typename... Numbers>
std::string bitmapKey(Numbers... numbers) {
    std::string key;
    (key.append(reinterpret_cast<const char*>(&numbers), sizeof numbers), ...);
    return key;
}

}  // namespace quellio
