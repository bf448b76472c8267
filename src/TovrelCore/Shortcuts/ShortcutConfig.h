#pragma once

#include <optional>

#include "TovrelCore/Shortcuts/GlobalShortcutPreset.h"
#include "TovrelCore/Shortcuts/HotkeyBinding.h"

namespace quellio {

/// The keyboard shortcuts, as stored in the settings. `ShortcutConfig{}` is the default.
struct ShortcutConfig {
    HotkeyBinding activateStavel = quellio::activateStavel(GlobalShortcutPreset::sideBySide);
    HotkeyBinding activateStack = quellio::activateStack(GlobalShortcutPreset::sideBySide);
    bool enableStackGlobalShortcut = false;
    bool enablePasteAllGlobalShortcut = false;
    HotkeyBinding nextPinboard{.keyCode = 124, .modifiers = {ModifierKeyChoice::command}, .keyLabel = "→"};
    HotkeyBinding previousPinboard{.keyCode = 123, .modifiers = {ModifierKeyChoice::command}, .keyLabel = "←"};
    /// Held with a digit in the panel, pastes the clip in that slot.
    ModifierKeyChoice quickPasteModifier = ModifierKeyChoice::command;
    /// Added to Return or to a quick paste, pastes as plain text.
    ModifierKeyChoice plainTextModifier = ModifierKeyChoice::shift;

    static const ShortcutConfig& defaults();

    /// The preset that both global shortcuts equal; none means custom shortcuts.
    std::optional<GlobalShortcutPreset> activeGlobalPreset() const;
    /// Sets the two global shortcuts and nothing else.
    void apply(GlobalShortcutPreset preset);
    void resetToDefaults();

    bool operator==(const ShortcutConfig&) const = default;
};

}  // namespace quellio
