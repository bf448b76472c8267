#pragma once

#include <functional>

#include <QWidget>

#include "TovrelUI/Cards/ThumbnailSlot.h"

namespace quellio {

/// A widget that shows a thumbnail, and a placeholder until there is one. Its owner says how both are painted.
class ClipThumbnailView : public QWidget {
public:
    explicit ClipThumbnailView(QWidget* parent = nullptr);

    std::function<void(QPainter&, const QRectF& bounds, const QImage&)> content;
    std::function<void(QPainter&, const QRectF& bounds)> placeholder;

    void setSource(const std::optional<ThumbnailSource>& source, TovrelStore& store, int maxPixel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThumbnailSlot thumbnail_;
};

}  // namespace quellio
