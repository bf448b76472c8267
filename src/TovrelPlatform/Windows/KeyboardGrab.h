#pragma once

#include <functional>

#include <QPointer>
#include <QTimer>

class QWindow;

namespace quellio {

/// While it lives, every key goes to one of our windows, also a combination that the window manager or another program
/// has grabbed for itself. The server releases it too when this process ends. Main thread only.
class KeyboardGrab {
public:
    /// Holds the keyboard for this window, which must be on screen, from the time of the key or click that asked for
    /// it. While another client holds the keyboard for a moment, as a window manager does, it tries again for a
    /// while; `onRefused` runs if it never gets it.
    explicit KeyboardGrab(QWindow& window, std::function<void()> onRefused = {});
    ~KeyboardGrab();
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

    bool isHeld() const { return isHeld_; }

private:
    void tryToGrab();

    QPointer<QWindow> window_;
    std::function<void()> onRefused_;
    int triesLeft_;
    QTimer retry_;
    bool isHeld_ = false;
};

}  // namespace quellio
