#include "TovrelUI/Kit/PressButton.h"

#include <QEvent>
#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"

namespace quellio {

PressButton::PressButton(QWidget* parent, StavelPressButtonStyle style)
    : QAbstractButton(parent), press_(style, [this] { update(); }) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy, since the action may replace it or delete the button.
        if (const auto action = onClick) action();
    });
}

void PressButton::resetHoverState() {
    setHovered(false);
    setDown(false);
    press_.reset();
}

bool PressButton::event(QEvent* event) {
    if (event->type() == QEvent::Enter) setHovered(isEnabled());
    if (event->type() == QEvent::Leave) setHovered(false);
    if (event->type() == QEvent::Hide) resetHoverState();
    return QAbstractButton::event(event);
}

void PressButton::paintEvent(QPaintEvent*) {
    // Qt repaints a button whenever it goes down or up, but has no signal that covers every such change.
    press_.setPressed(isDown(), SystemAppearance::current().reduceMotion);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    press_.apply(painter, rect());
    paintLabel(painter);
}

void PressButton::setHovered(bool hovered) {
    if (hovered == isHovered_) return;
    isHovered_ = hovered;
    hoverDidChange();
    update();
}

}  // namespace quellio
