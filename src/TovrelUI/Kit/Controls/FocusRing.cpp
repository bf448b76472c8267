/*
 * Draws a keyboard focus ring as two nested strokes, after asking Qt whether the focus was last
 * moved by key.
 */
#include "TovrelUI/Kit/Controls/FocusRing.h"

#include <algorithm>

#include <QWidget>

#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {

bool showsFocusRing(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, qreal cornerRadius) {
    if (!showsFocusRing(widget)) return;
    constexpr qreal kWidth = 2;
    // This thin line inside the ring parts it from an accent fill. A corner radius of 8 becomes 6
    // here, keeping the curves parallel.
    strokeRounded(painter, inset(rect, kWidth, kWidth), std::max(0.0, cornerRadius - kWidth),
                  SystemColors::controlBackground(), 1);
    strokeRounded(painter, rect, cornerRadius, SystemColors::accent(), kWidth);
}

}  // namespace quellio
