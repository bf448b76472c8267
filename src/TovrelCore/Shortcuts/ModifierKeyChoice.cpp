/*
 * Supplies the stored name, symbol and short name of a modifier from one constant table, and
 * composes the display name from the last two. The returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"

#include "TovrelCore/Base/RawValue.h"

namespace quellio {
namespace {

struct ModifierNames {
    std::string_view raw, symbol, shortName;
};

constexpr ModifierNames kNames[] = {
    {"command", "⌘", "Command"},
    {"shift", "⇧", "Shift"},
    {"option", "⌥", "Option"},
    {"control", "⌃", "Control"},
};
// Compares the counts only: a modifier without a row stops the build, but rows in the wrong order
// would not.
static_assert(std::size(kNames) == kAllModifierKeyChoices.size());

}  // namespace

std::string_view rawValue(ModifierKeyChoice modifier) {
    return rowOf(kNames, modifier).raw;
}

std::optional<ModifierKeyChoice> modifierKeyChoiceFromRawValue(std::string_view raw) {
    return caseWithRawValue(kAllModifierKeyChoices, raw);
}

std::string_view symbol(ModifierKeyChoice modifier) {
    return rowOf(kNames, modifier).symbol;
}

std::string_view shortName(ModifierKeyChoice modifier) {
    return rowOf(kNames, modifier).shortName;
}

std::string displayName(ModifierKeyChoice modifier) {
    return std::string(shortName(modifier)) + " (" + std::string(symbol(modifier)) + ")";
}

}  // namespace quellio
