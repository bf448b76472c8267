/*
 * Decides what a key-down means for the recording. `evaluate` first sorts out modifier keys and
 * Escape, then looks for a label, and passes a candidate to `judge`, which rejects it by the first
 * rule it breaks. The candidate's modifiers are put in canonical order beforehand, because the
 * rules compare whole lists, in which order and repeats count.
 */
#include "TovrelCore/Shortcuts/HotkeyRecorderValidator.h"

#include <algorithm>
#include <map>
#include <set>

#include "TovrelCore/Base/Text.h"

namespace quellio::HotkeyRecorderValidator {
namespace {

using namespace hotkeyRecording;
using enum ModifierKeyChoice;
using Labels = std::map<std::uint32_t, std::string_view>;

constexpr std::uint32_t kTab = 48;
constexpr std::uint32_t kEscape = 53;
// Both ends belong to the range, and no label table below has a code in it.
constexpr std::uint32_t kFirstModifierKey = 54;
constexpr std::uint32_t kLastModifierKey = 63;
constexpr std::string_view kTryAnother = ". Try another combination.";

// clang-format off
const Labels kFunctionKeyLabels = {
    {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"}, {100, "F8"}, {101, "F9"},
    {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"}, {107, "F14"}, {113, "F15"}, {106, "F16"}, {64, "F17"},
    {79, "F18"}, {80, "F19"}, {90, "F20"}};

// Looked up before the characters, because Tab and Space would be trimmed to nothing and a keypad
// digit would look like one of the main row.
const Labels kSpecialKeyLabels = {
    {36, "Return"}, {48, "Tab"}, {49, "Space"}, {51, "⌫"}, {117, "⌦"}, {123, "←"}, {124, "→"}, {125, "↓"}, {126, "↑"},
    {65, "Keypad ."}, {67, "Keypad *"}, {69, "Keypad +"}, {71, "Clear"}, {75, "Keypad /"}, {76, "Enter"},
    {78, "Keypad -"}, {81, "Keypad ="}, {82, "Keypad 0"}, {83, "Keypad 1"}, {84, "Keypad 2"}, {85, "Keypad 3"},
    {86, "Keypad 4"}, {87, "Keypad 5"}, {88, "Keypad 6"}, {89, "Keypad 7"}, {91, "Keypad 8"}, {92, "Keypad 9"}};

const Labels kAnsiKeyLabels = {
    {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"}, {11, "B"},
    {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {31, "O"}, {32, "U"}, {34, "I"}, {35, "P"},
    {37, "L"}, {38, "J"}, {40, "K"}, {45, "N"}, {46, "M"},
    {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {29, "0"},
    {24, "="}, {27, "-"}, {30, "]"}, {33, "["}, {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {47, "."},
    {50, "`"}};
// clang-format on

/// A, H, Z, X, C, V, Q, W, comma, M, Tab and Space.
const std::set<std::uint32_t> kReservedCommandOnlyKeyCodes = {0, 4, 6, 7, 8, 9, 12, 13, 43, 46, 48, 49};

std::optional<std::string> labelIn(const Labels& labels, std::uint32_t keyCode) {
    const auto found = labels.find(keyCode);
    return found == labels.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// The space counts as a control here. The private use range is where macOS puts arrows and
// function keys, such as U+F700 for the up arrow, which have no glyph to show as a label.
bool isPrintable(char32_t scalar) {
    const bool isControl = scalar <= U' ' || (scalar >= 0x7F && scalar <= 0x9F);
    const bool isPrivateUse = scalar >= 0xE000 && scalar <= 0xF8FF;
    return !isControl && !isPrivateUse;
}

std::optional<std::string> labelOfCharacters(std::string_view characters) {
    const std::string_view character = text::trimmed(characters);
    if (text::characterCount(character) != 1) return std::nullopt;
    // One character may consist of several code points, such as a letter with a combining accent,
    // so all are tested. `nextCodePoint` moves the offset on.
    for (std::size_t offset = 0; offset < character.size();) {
        if (!isPrintable(text::nextCodePoint(character, offset))) return std::nullopt;
    }
    return text::uppercased(character);
}

// Matches the exact modifiers: ⌘Q is reserved by this rule, ⌃⌘Q is not.
bool isReserved(const HotkeyBinding& binding) {
    if (binding.modifiers == std::vector{command}) return kReservedCommandOnlyKeyCodes.contains(binding.keyCode);
    return binding.modifiers == std::vector{shift, command} && binding.keyCode == kTab;
}

HotkeyRecordingOutcome judge(const HotkeyBinding& candidate, const std::vector<HotkeyRecorderConflict>& conflicts) {
    // With no modifier or Shift alone, an ordinary key would type text. Function keys type none
    // and go on to the other rules.
    const bool wouldType = candidate.modifiers.empty() || candidate.modifiers == std::vector{shift};
    if (wouldType && !isFunctionKeyCode(candidate.keyCode)) {
        return Rejected{"Include ⌘, ⌃, or ⌥ (or use a function key F1–F20)."};
    }
    if (isReserved(candidate)) {
        return Rejected{text::concat(candidate.displayString(), " is reserved by macOS", kTryAnother)};
    }
    // The label is left out of the comparison, since the same key can carry another one under
    // another layout. Stored modifiers may be in any order, so they are made canonical first:
    // command and shift on key 9 clash with ⇧⌘V.
    for (const auto& [label, binding] : conflicts) {
        if (binding.keyCode == candidate.keyCode && canonicalModifiers(binding.modifiers) == candidate.modifiers) {
            return Rejected{text::concat(candidate.displayString(), " is already used by ", label, kTryAnother)};
        }
    }
    return Accepted{candidate};
}

}  // namespace

HotkeyRecordingOutcome evaluate(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                std::optional<std::string_view> characters,
                                const std::vector<HotkeyRecorderConflict>& conflicts) {
    // Comes before the label lookup, so that holding ⌘ on the way to ⌘K does not end the
    // recording.
    if (isModifierOnlyKeyCode(keyCode)) return IgnoredModifierOnly{};
    if (keyCode == kEscape) {
        if (modifiers.empty()) return Cancelled{};
        return Rejected{text::concat("Escape shortcuts are reserved by macOS", kTryAnother)};
    }
    const std::optional<std::string> label = keyLabel(keyCode, characters);
    if (!label) {
        return Rejected{"That key cannot be used as a global shortcut. Try a letter, number, Space, or function key."};
    }
    return judge({.keyCode = keyCode, .modifiers = canonicalModifiers(modifiers), .keyLabel = *label}, conflicts);
}

// The order of the lookups matters: named keys, then what the layout types, then the US label. Key
// 12 with the characters "a", as on a French keyboard, is labelled "A"; without characters it is
// "Q".
std::optional<std::string> keyLabel(std::uint32_t keyCode, std::optional<std::string_view> characters) {
    if (auto label = labelIn(kFunctionKeyLabels, keyCode)) return label;
    if (auto label = labelIn(kSpecialKeyLabels, keyCode)) return label;
    if (auto label = labelOfCharacters(characters.value_or(""))) return label;
    return labelIn(kAnsiKeyLabels, keyCode);
}

// Walks the canonical order and not the input, which sorts and removes repeats at once: command,
// shift, command becomes shift, command.
std::vector<ModifierKeyChoice> canonicalModifiers(const std::vector<ModifierKeyChoice>& modifiers) {
    std::vector<ModifierKeyChoice> canonical;
    for (const ModifierKeyChoice modifier : kCanonicalModifierOrder) {
        if (std::ranges::count(modifiers, modifier) > 0) canonical.push_back(modifier);
    }
    return canonical;
}

bool isModifierOnlyKeyCode(std::uint32_t keyCode) {
    return keyCode >= kFirstModifierKey && keyCode <= kLastModifierKey;
}

// The label table doubles as the list of keys that `judge` accepts without modifiers, so a new
// entry there also lifts that rule for its key.
bool isFunctionKeyCode(std::uint32_t keyCode) {
    return kFunctionKeyLabels.contains(keyCode);
}

}  // namespace quellio::HotkeyRecorderValidator
