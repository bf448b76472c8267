#pragma once

#include <QLabel>

#include "TovrelUI/Kit/Controls/ColorRole.h"
#include "TovrelUI/Kit/Symbol.h"

namespace quellio {

/// A symbol as a widget, as large as the symbol unless it is given a size. It is decoration until it gets an accessible
/// name.
class SymbolView : public QLabel {
public:
    explicit SymbolView(Symbol symbol, ColorRole color = SystemColors::label, QWidget* parent = nullptr);

    void setSymbol(Symbol symbol, ColorRole color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    ColorRole color_;
};

}  // namespace quellio
