#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>

#include "TovrelUI/Cards/ClipThumbnails.h"

namespace quellio {

/// The one thumbnail that a view shows. It never holds the picture of an earlier source, however late that arrives.
class ThumbnailSlot {
public:
    /// `onChange` runs when a picture arrives after `show` has returned.
    explicit ThumbnailSlot(std::function<void()> onChange);

    /// Takes the picture from memory at once, or starts to load it. Asking for the same again does nothing.
    void show(const std::optional<ThumbnailSource>& source, TovrelStore& store, int maxPixel);
    void clear();

    /// Null while loading, and for a stored image that cannot be read.
    QImage image() const;
    bool hasTransparency() const;

private:
    struct Request;

    std::function<void()> onChange_;
    std::shared_ptr<Request> request_;
};

}  // namespace quellio
