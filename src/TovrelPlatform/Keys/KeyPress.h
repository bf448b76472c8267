#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Qt>

#include "TovrelCore/Shortcuts/HotkeyBinding.h"
#include "TovrelPlatform/Keys/KeyCodes.h"

class QKeyEvent;

namespace quellio {

/// The held modifiers in canonical order. Ctrl is `command`, Super is `control` and Alt is `option`; the locks, AltGr
/// and the keypad flag do not count.
std::vector<ModifierKeyChoice> modifierChoices(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifier qtModifier(ModifierKeyChoice modifier);

/// One key-down in the terms that shortcuts are stored in.
struct KeyPress {
    std::uint32_t keyCode = keyCodes::kUnknown;
    /// In canonical order.
    std::vector<ModifierKeyChoice> modifiers;
    /// What the press would type.
    std::string characters;
    /// The key's character, letters in lower case; with Ctrl held, a Latin one on any alphabet. Empty for keys such as
    /// Home that have none.
    std::string charactersIgnoringModifiers;
    bool isRepeat = false;

    /// Also understands events that carry no key position, as those of input methods and tests do.
    static KeyPress from(const QKeyEvent& event);

    bool has(ModifierKeyChoice modifier) const;
    /// Whether these modifiers, in any order, and no others are held.
    bool hasExactly(const std::vector<ModifierKeyChoice>& wanted) const;
    bool matches(const HotkeyBinding& binding) const;
};

}  // namespace quellio
