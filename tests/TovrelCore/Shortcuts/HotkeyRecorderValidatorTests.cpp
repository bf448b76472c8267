/*
 * Runs key presses through the validator of a shortcut recorder and compares the outcome: ignored,
 * cancelled, rejected with a message, or accepted as a binding. The verdict depends on the key
 * code, the held modifiers, the typed characters and the shortcuts already taken.
 */
#include <gmock/gmock.h>

#include "TovrelCore/Shortcuts/HotkeyRecorderValidator.h"

namespace quellio {
namespace {

using namespace hotkeyRecording;
using enum ModifierKeyChoice;

TEST(HotkeyRecorderValidator, JudgesEachKeyDown) {
    const Rejected needsModifier{"Include ⌘, ⌃, or ⌥ (or use a function key F1–F20)."};
    const Rejected unusable{
        "That key cannot be used as a global shortcut. Try a letter, number, Space, or function key."};
    // Accepted modifiers are put in a fixed order without repetitions. The label is the typed
    // character, trimmed and in upper case, so " м\n" gives "М". If that does not leave a single
    // character, as with " " or "ab", the key code supplies "S". Shift alone is not enough for a
    // letter but is for a function key.
    const struct {
        std::uint32_t keyCode;
        std::vector<ModifierKeyChoice> modifiers;
        std::optional<std::string_view> characters;
        HotkeyRecordingOutcome outcome;
    } cases[] = {
        {56, {shift}, {}, IgnoredModifierOnly{}},
        {53, {}, {}, Cancelled{}},
        {53, {control}, {}, Rejected{"Escape shortcuts are reserved by macOS. Try another combination."}},
        {9, {shift, control, shift}, "v", Accepted{{9, {control, shift}, "V"}}},
        {9, {option}, " м\n", Accepted{{9, {option}, "М"}}},
        {1, {option}, " ", Accepted{{1, {option}, "S"}}},
        {1, {option}, "ab", Accepted{{1, {option}, "S"}}},
        {9, {}, "v", needsModifier},
        {9, {shift}, "v", needsModifier},
        {96, {shift}, {}, Accepted{{96, {shift}, "F5"}}},
        {115, {control}, "\uF729", unusable},
        {9, {command}, "v", Rejected{"⌘V is reserved by macOS. Try another combination."}},
        {48, {command, shift}, "\t", Rejected{"⇧⌘Tab is reserved by macOS. Try another combination."}},
        {9, {command, shift}, "v", Accepted{{9, {shift, command}, "V"}}},
        {49, {option}, " ", Accepted{{49, {option}, "Space"}}},
        {8, {control, shift}, "c", Rejected{"⌃⇧C is already used by Paste Stack. Try another combination."}},
    };
    // The order of modifiers and the label differ from the tested press, yet it conflicts: key and
    // modifiers decide.
    const std::vector<HotkeyRecorderConflict> conflicts = {{"Paste Stack", {8, {shift, control}, "other label"}}};
    for (const auto& each : cases) {
        EXPECT_EQ(HotkeyRecorderValidator::evaluate(each.keyCode, each.modifiers, each.characters, conflicts),
                  each.outcome)
            << "case " << &each - cases;
    }
}

}  // namespace
}  // namespace quellio
