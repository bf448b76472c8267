#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "TovrelCore/Shortcuts/HotkeyBinding.h"

namespace quellio {

namespace hotkeyRecording {

struct Rejected {
    /// For the user, through `platformText`.
    std::string message;
    bool operator==(const Rejected&) const = default;
};
struct Accepted {
    HotkeyBinding binding;
    bool operator==(const Accepted&) const = default;
};
/// Escape alone.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
/// A modifier key by itself: the recording goes on.
struct IgnoredModifierOnly {
    bool operator==(const IgnoredModifierOnly&) const = default;
};

}  // namespace hotkeyRecording

using HotkeyRecordingOutcome = std::variant<hotkeyRecording::Rejected, hotkeyRecording::Accepted,
                                            hotkeyRecording::Cancelled, hotkeyRecording::IgnoredModifierOnly>;

/// A shortcut that is already in use, and what uses it.
struct HotkeyRecorderConflict {
    std::string label;
    HotkeyBinding binding;

    bool operator==(const HotkeyRecorderConflict&) const = default;
};

/// Decides what a key-down means while the user records a global shortcut. `characters` are the key's characters
/// ignoring modifiers.
namespace HotkeyRecorderValidator {

HotkeyRecordingOutcome evaluate(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                std::optional<std::string_view> characters,
                                const std::vector<HotkeyRecorderConflict>& conflicts = {});

/// Follows the active layout for ordinary keys, and the US layout when there are no usable characters.
std::optional<std::string> keyLabel(std::uint32_t keyCode, std::optional<std::string_view> characters);
/// Each modifier once, in canonical order.
std::vector<ModifierKeyChoice> canonicalModifiers(const std::vector<ModifierKeyChoice>& modifiers);
bool isModifierOnlyKeyCode(std::uint32_t keyCode);
bool isFunctionKeyCode(std::uint32_t keyCode);

}  // namespace HotkeyRecorderValidator
}  // namespace quellio
