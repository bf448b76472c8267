/*
 * Shows a symbol in a colour that is resolved at each paint, at a fixed size taken from the
 * symbol.
 */
#include "TovrelUI/Kit/Controls/SymbolView.h"

#include <QPainter>

namespace quellio {

SymbolView::SymbolView(Symbol symbol, ColorRole color, QWidget* parent)
    : QLabel(parent), symbol_(std::move(symbol)), color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(Symbol symbol, ColorRole color) {
    symbol_ = std::move(symbol);
    color_ = std::move(color);
    // The new symbol may have another size, so the layout has to ask again; `update` covers a
    // change of colour alone.
    updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const {
    return QSizeF(symbol_.side(), symbol_.side()).toSize();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    symbol_.paint(painter, rect(), resolved(color_));
}

}  // namespace quellio
