/*
 * Writes a binding as symbols or as words. Both forms walk `kCanonicalModifierOrder` and not the
 * stored list, so the stored order does not show and a repeated modifier appears once. Without
 * modifiers, the label stands alone.
 */
#include "TovrelCore/Shortcuts/HotkeyBinding.h"

#include <algorithm>

namespace quellio {

bool HotkeyBinding::hasModifier(ModifierKeyChoice modifier) const {
    return std::ranges::find(modifiers, modifier) != modifiers.end();
}

std::string HotkeyBinding::displayString() const {
    std::string symbols;
    for (const ModifierKeyChoice modifier : kCanonicalModifierOrder) {
        if (hasModifier(modifier)) symbols += symbol(modifier);
    }
    return symbols + keyLabel;
}

std::string HotkeyBinding::spokenString() const {
    std::string names;
    for (const ModifierKeyChoice modifier : kCanonicalModifierOrder) {
        if (hasModifier(modifier)) names.append(shortName(modifier)).append("+");
    }
    return names + keyLabel;
}

}  // namespace quellio
