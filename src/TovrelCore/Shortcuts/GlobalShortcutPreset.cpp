/*
 * Builds the two shortcuts of a preset from one table row. The row supplies the modifiers and the
 * texts, while the keys are the same for all presets: V opens the panel and C toggles the Paste
 * Stack.
 */
#include "TovrelCore/Shortcuts/GlobalShortcutPreset.h"

#include "TovrelCore/Base/RawValue.h"

namespace quellio {
namespace {

struct Preset {
    std::string_view raw;
    std::array<ModifierKeyChoice, 2> modifiers;
    std::string_view title, summary;
};

// A row is found by its position, so the order must be that of `GlobalShortcutPreset`.
constexpr Preset kPresets[] = {
    {"sideBySide",
     {ModifierKeyChoice::control, ModifierKeyChoice::shift},
     "Side-by-Side (No Clash)",
     "Runs beside another clipboard manager without fighting over ⇧⌘V."},
    {"classic",
     {ModifierKeyChoice::shift, ModifierKeyChoice::command},
     "Classic",
     "Standard shortcut when Quellio is your only clipboard manager."},
};
static_assert(std::size(kPresets) == kAllGlobalShortcutPresets.size());

// Key positions, not characters, so they stay put when the keyboard layout changes.
constexpr std::uint32_t kKeyCodeOfV = 9;
constexpr std::uint32_t kKeyCodeOfC = 8;

// Keeps the row's order of modifiers, which counts when bindings are compared.
HotkeyBinding binding(GlobalShortcutPreset preset, std::uint32_t keyCode, const char* label) {
    const auto& modifiers = rowOf(kPresets, preset).modifiers;
    return {.keyCode = keyCode, .modifiers = {modifiers.begin(), modifiers.end()}, .keyLabel = label};
}

}  // namespace

std::string_view rawValue(GlobalShortcutPreset preset) {
    return rowOf(kPresets, preset).raw;
}

HotkeyBinding activateStavel(GlobalShortcutPreset preset) {
    return binding(preset, kKeyCodeOfV, "V");
}

HotkeyBinding activateStack(GlobalShortcutPreset preset) {
    return binding(preset, kKeyCodeOfC, "C");
}

std::string_view title(GlobalShortcutPreset preset) {
    return rowOf(kPresets, preset).title;
}

// The shortcut that opens the panel stands for the pair: "⌃⇧V" for `sideBySide`.
std::string badgeText(GlobalShortcutPreset preset) {
    return activateStavel(preset).displayString();
}

std::string_view summary(GlobalShortcutPreset preset) {
    return rowOf(kPresets, preset).summary;
}

}  // namespace quellio
