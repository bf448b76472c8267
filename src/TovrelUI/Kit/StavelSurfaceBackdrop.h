#pragma once

#include <QRectF>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

class QImage;
class QPainter;
class QPainterPath;

namespace quellio {

/// The rounded background of the floating windows: a soft gradient, or a flat colour under increased contrast or
/// reduced transparency, opaque in either case so that nothing behind the window can be read through it. A window
/// paints it first, over its whole area.
struct StavelSurfaceBackdrop {
    qreal cornerRadius = 0;
    /// With a compositor the corners are left clear, smoothed; without one the backdrop fills them too, and the
    /// window's shape cuts them off.
    bool isComposited = OverlayWindow::isCompositing();

    void paint(QPainter& painter, const QRectF& rect,
               const SystemAppearance& appearance = SystemAppearance::current()) const;
    /// For a window of another shape, such as a popover with its arrow. The corner radius is not used.
    void paint(QPainter& painter, const QPainterPath& shape,
               const SystemAppearance& appearance = SystemAppearance::current()) const;

private:
    void paintShape(QPainter& painter, const QRectF& rect, const SystemAppearance& appearance) const;
    /// A bitmap of the backdrop of `rect`, `size` device pixels from its column `first` on.
    QImage paintColumns(const QRectF& rect, int first, QSize size, qreal scale,
                        const SystemAppearance& appearance) const;
};

}  // namespace quellio
