#include "TovrelPlatform/Windows/DragImageShape.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWindow>

#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {
namespace {

/// Qt's window for the picture of a drag: a tooltip that the pointer goes through. No other window of ours is both.
bool isDragImage(const QWindow& window) {
    return window.type() == Qt::ToolTip && window.flags().testFlag(Qt::WindowTransparentForInput);
}

}  // namespace

DragImageShape::DragImageShape(const QPixmap& picture) {
    // Every point that is at least half opaque.
    const QImage points = picture.toImage().scaled(picture.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
    if (points.hasAlphaChannel()) shape_ = QRegion(QBitmap::fromImage(points.createAlphaMask()));
    QGuiApplication::instance()->installEventFilter(this);
}

DragImageShape::~DragImageShape() = default;

bool DragImageShape::eventFilter(QObject* watched, QEvent* event) {
    // Cut as the window is shown, so that its first frame has the shape already.
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto& window = static_cast<QWindow&>(*watched);
        if (isDragImage(window) && !shape_.isEmpty() && !OverlayWindow::isCompositing()) window.setMask(shape_);
    }
    return false;
}

}  // namespace quellio
