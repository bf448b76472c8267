#pragma once

class QWindow;

namespace quellio {

/// While it lives, every key goes to one of our windows, also a combination that the window manager or another program
/// has grabbed for itself. The server releases it too when this process ends. Main thread only.
class KeyboardGrab {
public:
    /// Holds the keyboard for this window, which must be on screen.
    explicit KeyboardGrab(QWindow& window);
    ~KeyboardGrab();
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

private:
    /// False when the server refused, such as while another client held the keyboard.
    bool isHeld_ = false;
};

}  // namespace quellio
