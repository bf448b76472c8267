#include "TovrelPlatform/Windows/DragImageShape.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWindow>

#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/Windows/WindowShape.h"

namespace quellio {
namespace {

/// Qt's window for the picture of a drag: a tooltip that the pointer goes through. No other window of ours is both.
bool isDragImage(const QWindow& window) {
    return window.type() == Qt::ToolTip && window.flags().testFlag(Qt::WindowTransparentForInput);
}

/// Every pixel of `picture`, scaled to `size`, that is at least half opaque.
QRegion opaquePixels(const QImage& picture, QSize size) {
    return QRegion(
        QBitmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).createAlphaMask()));
}

}  // namespace

DragImageShape::DragImageShape(const QPixmap& picture) : picture_(picture.toImage()) {
    picture_.setDevicePixelRatio(1);
    if (picture_.hasAlphaChannel()) shape_ = opaquePixels(picture_, picture.deviceIndependentSize().toSize());
    QGuiApplication::instance()->installEventFilter(this);
}

DragImageShape::~DragImageShape() = default;

bool DragImageShape::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Expose) || !watched->isWindowType()) return false;
    auto& window = static_cast<QWindow&>(*watched);
    if (!isDragImage(window) || shape_.isEmpty() || OverlayWindow::isCompositing()) return false;
    if (type == QEvent::Show) {
        // Cut as the window is shown, so that its first frame has the shape already.
        window.setMask(shape_);
    } else if (window.devicePixelRatio() != 1) {
        // Qt scales each rectangle of the mask on its own, which leaves gaps between them at a fractional scale and
        // steps in the curves at any other; once the window is mapped, and Qt is done cutting it, it is cut again to
        // the picture's own pixels.
        windowShape::cut(static_cast<std::uint32_t>(window.winId()),
                         opaquePixels(picture_, windowShape::deviceSize(window)));
    }
    return false;
}

}  // namespace quellio
