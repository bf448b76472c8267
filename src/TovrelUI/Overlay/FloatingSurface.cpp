#include "TovrelUI/Overlay/FloatingSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {

void paintFloatingSurface(QPainter& painter, const QPainterPath& shape) {
    painter.setRenderHint(QPainter::Antialiasing);
    StavelSurfaceBackdrop{}.paint(painter, shape);
    const SystemAppearance& appearance = SystemAppearance::current();
    // Half a pixel in from the edge, so that the whole line lies inside the window's shape.
    QPainterPathStroker inner;
    inner.setWidth(1);
    const QPainterPath edge = inner.createStroke(shape).intersected(shape);
    painter.fillPath(edge, TovrelTokens::Card::hairlineColor(appearance.isDark, appearance.increaseContrast));
}

}  // namespace quellio
