#pragma once

#include <functional>

#include <QObject>

#include "TovrelPlatform/Windows/OutsideClickMonitor.h"

class QMouseEvent;

namespace quellio {

class KeyableOverlayPanel;
struct KeyPress;

/// While it lives, shows the panel's controller the user's input before any control sees it. A handler that answers
/// true swallows the event. Handlers may destroy the monitor. Main thread only.
class StavelEventMonitor : public QObject {
public:
    struct Handlers {
        /// A key typed into the panel or one of its own windows; never into another window, or into an open menu.
        std::function<bool(const KeyPress&, bool isForPanel)> onKeyDown;
        /// A press, a move or a release of the left button in the panel, in the panel's coordinates.
        std::function<bool(const QMouseEvent&)> onLeftMouse;
        std::function<void()> onClickInOtherApplication;
    };

    StavelEventMonitor(KeyableOverlayPanel& panel, Handlers handlers);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    KeyableOverlayPanel& panel_;
    Handlers handlers_;
    OutsideClickMonitor outsideClicks_;
};

}  // namespace quellio
