#pragma once

#include <functional>
#include <string>

#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Symbol.h"

namespace quellio {

/// A symbol that morphs into its successor: the old one blurs, shrinks and fades as the new one does the reverse.
/// Under reduced motion the two only cross-fade. Its owner paints it and repaints on `onChange`.
class ContextualSymbolIcon {
public:
    ContextualSymbolIcon(Symbol symbol, std::function<void()> onChange);

    const Symbol& symbol() const { return symbol_; }
    void setSystemName(std::string name, bool animated = true);

    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;

private:
    Symbol symbol_;
    Symbol leaving_;
    AnimatedValue<qreal> arrival_;
};

}  // namespace quellio
