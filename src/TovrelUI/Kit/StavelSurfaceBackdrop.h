#pragma once

#include <QRectF>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

class QImage;
class QPainter;
class QPainterPath;

namespace quellio {

/// The rounded background of the floating windows: a soft gradient, or a flat colour under increased contrast or
/// reduced transparency. A window paints it first, over its whole area.
struct StavelSurfaceBackdrop {
    qreal cornerRadius = 0;
    /// Without a compositor the backdrop is opaque and fills its corners too, which the window's shape cuts off.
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
