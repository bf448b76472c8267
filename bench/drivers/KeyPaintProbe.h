#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "TovrelCore/Shortcuts/HotkeyBinding.h"

namespace quellio {

/// Presses keys as a person would, through XTest, and times the paints of a window that follow as the X server reports
/// them (XDamage), on a connection and a thread of its own, so that what the process does on its main thread cannot
/// delay the reading. Main thread, with a `QApplication` on X11.
class KeyPaintProbe {
public:
    struct Opening {
        /// From the press to the last paint of the window in a run of paints less than `kQuietMs` apart.
        double lastPaintMs = 0;
        /// From the press to the first paint.
        double firstPaintMs = 0;
        /// Separate paints in that run: the server's reports, those less than 1 ms apart counted as one.
        int paints = 0;
    };

    /// A pause of this long ends a run of paints.
    static constexpr double kQuietMs = 60;

    /// Throws `BenchError` in `domain` with `code` without a display, XTest or XDamage.
    KeyPaintProbe(const char* domain, int code);
    ~KeyPaintProbe();
    KeyPaintProbe(const KeyPaintProbe&) = delete;
    KeyPaintProbe& operator=(const KeyPaintProbe&) = delete;

    /// Reports the paints of the window from now on.
    void watch(std::uint32_t window);
    /// Presses and releases the keys, runs the event loop until the window's paints have stopped, and answers when
    /// they came; nothing when the window painted nothing within 3 s.
    std::optional<Opening> press(const HotkeyBinding& keys, std::uint32_t window);
    /// Gives the keyboard to a window of another program, as a task bar would, and answers whether it got it within 3
    /// s.
    bool activate(std::uint32_t window);
    /// Runs the event loop until the window has the keyboard again, for at most 3 s.
    bool waitForKeyboard(std::uint32_t window);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quellio
