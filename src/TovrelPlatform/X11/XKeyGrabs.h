#pragma once

#include <map>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Keys/HotKeys.h"
#include "TovrelPlatform/X11/XConnection.h"
#include "TovrelPlatform/X11/XKeyboardWatch.h"

namespace quellio {

/// The hot keys of this process, as grabs on the root window of the keys that type their symbols in the layout in use,
/// which they follow when it changes. Main thread only.
class XKeyGrabs {
public:
    /// Null without a display.
    static XKeyGrabs* shared();

    hotKeys::Registration add(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                              std::function<void()> onPressed);
    void remove(hotKeys::Handle handle);

    /// Runs the action while our hot keys catch nothing.
    void whileLifted(const std::function<void()>& action);

    /// See `hotKeys::observeStatus`.
    [[nodiscard]] Subscription observeStatus(std::function<void(hotKeys::Handle, std::int32_t)> onChange) const {
        return statusChanged_.connect(std::move(onChange));
    }

private:
    /// What the server is asked to grab: the key with its modifiers, under every combination of the locks.
    struct Combination {
        xcb_keycode_t key;
        std::uint16_t modifierMask;
        std::uint16_t lockMask;

        std::vector<std::uint16_t> states() const;
        /// The symbol of the stored key code, and the key and modifiers grabbed, in X's terms for the log.
        std::string inWords(std::uint32_t keyCode) const;
        bool operator==(const Combination&) const = default;
    };
    struct Grab {
        Combination combination;
        std::uint32_t keyCode;
        std::vector<ModifierKeyChoice> modifiers;
        std::function<void()> onPressed;
        /// False while another client holds the combination that the layout gives it.
        bool isHeld = true;
    };

    XKeyGrabs(XConnection& x, XKeyboardWatch& keyboard);

    static std::optional<Combination> combinationOf(const XKeyboard& keyboard, std::uint32_t keyCode,
                                                    const std::vector<ModifierKeyChoice>& modifiers);
    bool grab(const Combination& combination);
    void ungrab(const Combination& combination);
    void handle(const xcb_generic_event_t& event);
    void handlePress(const xcb_key_press_event_t& press);
    void renewForNewKeyboard();
    /// Grabs it again, and tells whether that changed whether it is held.
    bool grabAgain(Grab& entry);
    void tell(const std::vector<hotKeys::Handle>& changed);

    XConnection& x_;
    XKeyboardWatch& keyboard_;
    std::map<hotKeys::Handle, Grab> grabs_;
    hotKeys::Handle lastHandle_ = 0;
    std::optional<xcb_keycode_t> heldKey_;
    Signal<hotKeys::Handle, std::int32_t> statusChanged_;
    Subscription events_;
    Subscription keyboardChanges_;
};

}  // namespace quellio
