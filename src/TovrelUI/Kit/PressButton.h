#pragma once

#include <functional>

#include <QAbstractButton>

#include "TovrelUI/Kit/PressFeedback.h"

namespace quellio {

/// The base of every button that paints itself. It tracks the pointer, shrinks and dims while it is held, and takes no
/// keyboard focus unless it is given a focus policy. A subclass paints the label and gives a size.
class PressButton : public QAbstractButton {
public:
    explicit PressButton(QWidget* parent = nullptr, StavelPressButtonStyle style = {});

    /// A click, or a press through assistive technology.
    std::function<void()> onClick;

    bool isHovered() const { return isHovered_; }
    /// Forgets hover and press at once: for a button that is moved away from under the pointer.
    void resetHoverState();

protected:
    /// Paints into `rect()`; the painter is antialiased and already shows the press.
    virtual void paintLabel(QPainter& painter) = 0;
    virtual void hoverDidChange() {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    PressFeedback press_;
    bool isHovered_ = false;
};

}  // namespace quellio
