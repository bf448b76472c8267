/*
 * Paints whatever image its thumbnail slot holds, through functions set by the owner, and repaints
 * when the slot calls back.
 */
#include "TovrelUI/Cards/ClipThumbnailView.h"

#include <QPainter>

namespace quellio {

ClipThumbnailView::ClipThumbnailView(QWidget* parent) : QWidget(parent), thumbnail_([this] { update(); }) {}

void ClipThumbnailView::setSource(const std::optional<ThumbnailSource>& source, TovrelStore& store, int maxPixel) {
    thumbnail_.show(source, store, maxPixel);
    update();
}

void ClipThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage image = thumbnail_.image();
    if (image.isNull()) {
        // Either function may be unset; the widget then paints nothing for that state.
        if (placeholder) placeholder(painter, rect());
    } else if (content) {
        content(painter, rect(), image);
    }
}

}  // namespace quellio
