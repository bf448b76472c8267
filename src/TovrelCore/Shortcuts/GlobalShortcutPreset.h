#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TovrelCore/Shortcuts/HotkeyBinding.h"

namespace quellio {

/// A ready-made pair of global shortcuts.
enum class GlobalShortcutPreset { sideBySide, classic };

inline constexpr std::array kAllGlobalShortcutPresets = {GlobalShortcutPreset::sideBySide,
                                                         GlobalShortcutPreset::classic};

std::string_view rawValue(GlobalShortcutPreset preset);

/// The shortcut that opens the panel.
HotkeyBinding activateStavel(GlobalShortcutPreset preset);
/// The shortcut that toggles the Paste Stack.
HotkeyBinding activateStack(GlobalShortcutPreset preset);

std::string_view title(GlobalShortcutPreset preset);
std::string badgeText(GlobalShortcutPreset preset);
std::string_view summary(GlobalShortcutPreset preset);

}  // namespace quellio
