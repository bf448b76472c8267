#include "TovrelUI/Panel/StavelEventMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "TovrelPlatform/Keys/KeyPress.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"

namespace quellio {
namespace {

bool isLeftMouseEvent(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
        case QEvent::MouseMove: return static_cast<const QMouseEvent&>(event).buttons().testFlag(Qt::LeftButton);
        default: return false;
    }
}

}  // namespace

StavelEventMonitor::StavelEventMonitor(KeyableOverlayPanel& panel, Handlers handlers)
    : panel_(panel), handlers_(std::move(handlers)), outsideClicks_(handlers_.onClickInOtherApplication) {
    qApp->installEventFilter(this);
}

bool StavelEventMonitor::eventFilter(QObject* watched, QEvent* event) {
    // An event comes by here again for every widget that it is offered to, but only once for its window.
    if (!watched->isWindowType() || QApplication::activePopupWidget()) return false;
    const auto* window = static_cast<QWindow*>(watched);
    const bool isForPanel = window == panel_.windowHandle();

    // Copies run, since hiding the panel destroys the monitor.
    if (event->type() == QEvent::KeyPress && panel_.owns(QWidget::find(window->winId()))) {
        return std::function(handlers_.onKeyDown)(KeyPress::from(*static_cast<QKeyEvent*>(event)), isForPanel);
    }
    if (isForPanel && isLeftMouseEvent(*event)) {
        return std::function(handlers_.onLeftMouse)(*static_cast<QMouseEvent*>(event));
    }
    return false;
}

}  // namespace quellio
