/*
 * Paints a round button from a `Look`: the circle first, then the symbol over it, in colours asked
 * for by hover state.
 */
#include "TovrelUI/Kit/Controls/RoundSymbolButton.h"

#include <QPainter>

#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {

RoundSymbolButton::RoundSymbolButton(Look look, const QString& name, QWidget* parent)
    : PressButton(parent, {.pressedScale = 0.96}), look_(std::move(look)) {
    setAccessibleName(name);
    setToolTip(plainToolTip(name));
    setFixedSize(int(look_.side), int(look_.side));
}

void RoundSymbolButton::paintLabel(QPainter& painter) {
    const bool hovered = isHovered();
    // Without `circleColor` no circle is drawn; without `symbolColor` the symbol is black.
    if (look_.circleColor) fillRounded(painter, rect(), kCapsule, look_.circleColor(hovered));
    look_.symbol.paint(painter, rect(), look_.symbolColor ? look_.symbolColor(hovered) : QColor(Qt::black));
}

}  // namespace quellio
