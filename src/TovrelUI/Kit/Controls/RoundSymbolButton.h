#pragma once

#include <functional>

#include <QColor>

#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Symbol.h"

namespace quellio {

/// A symbol in a circle, which is also what the pointer hits: the close and option buttons of the floating windows.
/// Its colours are asked for at every paint, with whether the pointer is over it.
class RoundSymbolButton final : public PressButton {
public:
    struct Look {
        Symbol symbol;
        qreal side = 24;
        std::function<QColor(bool isHovered)> symbolColor;
        std::function<QColor(bool isHovered)> circleColor;
    };

    /// `name` is the accessible name and the tooltip.
    RoundSymbolButton(Look look, const QString& name, QWidget* parent = nullptr);

protected:
    void paintLabel(QPainter& painter) override;

private:
    Look look_;
};

}  // namespace quellio
