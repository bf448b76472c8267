#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"

namespace quellio {

/// One key with its modifiers. Nothing is normalised: the order of the modifiers and the label count for equality.
struct HotkeyBinding {
    /// The key's position, independent of the keyboard layout (9 is V).
    std::uint32_t keyCode = 0;
    std::vector<ModifierKeyChoice> modifiers{};
    std::string keyLabel{};

    bool hasModifier(ModifierKeyChoice modifier) const;
    /// "⌃⇧V"
    std::string displayString() const;
    /// "Control+Shift+V", for screen readers.
    std::string spokenString() const;

    bool operator==(const HotkeyBinding&) const = default;
};

}  // namespace quellio
