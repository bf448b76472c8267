/*
 * Ties the two global shortcuts to the presets. No chosen preset is stored: `apply` copies its
 * bindings, and `activeGlobalPreset` finds it again by comparing them.
 */
#include "TovrelCore/Shortcuts/ShortcutConfig.h"

namespace quellio {

const ShortcutConfig& ShortcutConfig::defaults() {
    static const ShortcutConfig config;
    return config;
}

std::optional<GlobalShortcutPreset> ShortcutConfig::activeGlobalPreset() const {
    for (const GlobalShortcutPreset preset : kAllGlobalShortcutPresets) {
        // Both bindings must match the same preset; one taken from each of two presets counts as
        // custom.
        if (activateStavel == quellio::activateStavel(preset) && activateStack == quellio::activateStack(preset)) {
            return preset;
        }
    }
    return std::nullopt;
}

void ShortcutConfig::apply(GlobalShortcutPreset preset) {
    activateStavel = quellio::activateStavel(preset);
    activateStack = quellio::activateStack(preset);
}

void ShortcutConfig::resetToDefaults() {
    *this = defaults();
}

}  // namespace quellio
