#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"

/// Key combinations that reach us whichever application has the keyboard. Main thread only.
namespace quellio::hotKeys {

using Handle = std::uint64_t;

struct Registration {
    /// One of `hotkeyStatus`; the handle is valid only with status 0.
    std::int32_t status = 0;
    Handle handle = 0;
    /// What was asked of the X server, for the log: "keysym=v keycode=55 modifiers=Shift+Mod4". Empty when the key
    /// is not on this keyboard.
    std::string grab{};
};

/// Whether there is a display to grab keys on.
bool areAvailable();
/// `onPressed` runs once for each press, however long the keys are held and whichever locks are on.
Registration add(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                 std::function<void()> onPressed);
void remove(Handle handle);
/// Calls back when a hot key is lost, or comes back, by itself: the keyboard's layout changed and another client grabs
/// its new key, or let go of it again. The status is one of `hotkeyStatus`.
[[nodiscard]] Subscription observeStatus(std::function<void(Handle handle, std::int32_t status)> onChange);
/// What a status of `add` means, in X's words, for the log: "X error BadAccess: another client grabs this key".
std::string_view failureInWords(std::int32_t status);

}  // namespace quellio::hotKeys
