/*
 * Scales a window's outline from logical to device pixels and sets it as the X window's bounding
 * shape, keeping no state between calls.
 */
#include "TovrelPlatform/Windows/WindowShape.h"

#include <xcb/shape.h>

#include <vector>

#include <QTransform>
#include <QWidget>
#include <QWindow>

#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio::windowShape {

QSize deviceSize(const QWidget& window) {
    // Not the size of its QWindow, which follows only once the X server has told of the change.
    return window.size() * window.devicePixelRatioF();
}

QSize deviceSize(const QWindow& window) {
    return window.size() * window.devicePixelRatio();
}

QRegion deviceRegion(const QPainterPath& outline, QSize logicalSize, QSize pixels) {
    // Avoids dividing by zero below; `cut` takes the empty region as uncut.
    if (logicalSize.isEmpty()) return {};
    // Each axis divides the rounded sizes: 101 logical pixels at scale 1.5 make 152, so the factor
    // is 152/101 and the right edge lands exactly on 152.
    const QTransform scale = QTransform::fromScale(qreal(pixels.width()) / logicalSize.width(),
                                                   qreal(pixels.height()) / logicalSize.height());
    // Winding fill keeps subpaths that overlap in the same direction solid, where odd-even would
    // punch holes.
    return QRegion(outline.toFillPolygon(scale).toPolygon(), Qt::WindingFill);
}

void cut(std::uint32_t window, const QRegion& pixels) {
    const XConnection* qt = mainXConnection::ofQt();
    if (!qt || !qt->hasExtension(xcb_shape_id) || window == XCB_NONE) return;
    // A mask of none removes the shape, whereas a list of zero rectangles would leave nothing
    // visible or clickable.
    if (pixels.isEmpty()) {
        xcb_shape_mask(qt->get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(pixels.rectCount()));
    for (const QRect& rect : pixels) {
        rectangles.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                              static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    }
    // Replaces the former shape rather than adding to it; the request is only queued, not flushed
    // here.
    xcb_shape_rectangles(qt->get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
}

}  // namespace quellio::windowShape
