/*
 * Paints an optional fill and an optional border behind a layout, or serves as a thin divider line
 * when it has no content.
 */
#include "TovrelUI/Kit/Controls/Surface.h"

#include <QPainter>

#include "TovrelUI/Kit/Shapes.h"

namespace quellio {

Surface::Surface(SurfaceStyle style, QLayout* content, QWidget* parent) : QWidget(parent), style_(std::move(style)) {
    if (content) setLayout(content);
}

// Only the thickness is fixed; the length is left to the layout around it.
Surface* Surface::divider(Qt::Orientation orientation) {
    auto* line = new Surface({.fill = SystemColors::separator});
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty colour role skips its step. The border comes second, so it lies over the fill.
    if (style_.fill) fillRounded(painter, rect(), style_.cornerRadius, resolved(style_.fill));
    if (style_.border) strokeRounded(painter, rect(), style_.cornerRadius, resolved(style_.border), style_.borderWidth);
}

}  // namespace quellio
