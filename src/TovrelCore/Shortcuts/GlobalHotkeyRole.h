#pragma once

#include <array>
#include <string_view>

namespace quellio {

/// What a global hot key does. The values are the hot keys' ids.
enum class GlobalHotkeyRole { activateStavel = 1, activateStack, pasteAllStack };

inline constexpr std::array kAllGlobalHotkeyRoles = {GlobalHotkeyRole::activateStavel, GlobalHotkeyRole::activateStack,
                                                     GlobalHotkeyRole::pasteAllStack};

std::string_view rawValue(GlobalHotkeyRole role);
std::string_view displayName(GlobalHotkeyRole role);

}  // namespace quellio
