#pragma once

#include <functional>

#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Controls/PushButton.h"

namespace quellio {

/// An on/off switch. Its label stands beside it as a widget of its own; `name` is for assistive technology.
class Switch : public PressButton {
public:
    explicit Switch(const QString& name, ControlSize size = ControlSize::regular, QWidget* parent = nullptr);

    /// The person flipped the switch. `setChecked` never calls this, so showing a setting does not write it.
    std::function<void(bool isOn)> onToggle;

    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void moveKnob();

    ControlSize size_;
    AnimatedValue<qreal> knobPosition_;
};

}  // namespace quellio
