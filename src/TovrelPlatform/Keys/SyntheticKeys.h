#pragma once

#include <cstdint>
#include <vector>

#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"

/// Presses keys on the user's behalf, in whichever window has the keyboard. Main thread only.
namespace quellio::syntheticKeys {

/// False without a display, without the XTEST extension, and in a Wayland session.
bool areAvailable();

/// Presses and releases a key with exactly these modifiers, and answers whether that was done. A letter is looked up in
/// the current layout. Keys that the user still holds are released first, and our own hot keys do not catch the stroke.
bool post(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers);

}  // namespace quellio::syntheticKeys
