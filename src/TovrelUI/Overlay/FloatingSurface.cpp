#include "TovrelUI/Overlay/FloatingSurface.h"

#include <QPainter>

#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {

void paintFloatingSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius) {
    painter.setRenderHint(QPainter::Antialiasing);
    StavelSurfaceBackdrop{.cornerRadius = cornerRadius}.paint(painter, rect);
    const SystemAppearance& appearance = SystemAppearance::current();
    strokeRounded(painter, rect, cornerRadius,
                  TovrelTokens::Card::hairlineColor(appearance.isDark, appearance.increaseContrast), 1);
}

}  // namespace quellio
