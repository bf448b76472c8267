#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// A modifier key under its stored name: `command` is Ctrl, `control` is Super and `option` is Alt. The texts below
/// reach the screen through `platformText`.
enum class ModifierKeyChoice { command, shift, option, control };

inline constexpr std::array kAllModifierKeyChoices = {ModifierKeyChoice::command, ModifierKeyChoice::shift,
                                                      ModifierKeyChoice::option, ModifierKeyChoice::control};
/// The order in which modifiers are shown, and in which presets and the recorder store them.
inline constexpr std::array kCanonicalModifierOrder = {ModifierKeyChoice::control, ModifierKeyChoice::option,
                                                       ModifierKeyChoice::shift, ModifierKeyChoice::command};

std::string_view rawValue(ModifierKeyChoice modifier);
std::optional<ModifierKeyChoice> modifierKeyChoiceFromRawValue(std::string_view raw);

/// "⌘"
std::string_view symbol(ModifierKeyChoice modifier);
/// "Command"
std::string_view shortName(ModifierKeyChoice modifier);
/// "Command (⌘)"
std::string displayName(ModifierKeyChoice modifier);

}  // namespace quellio
