/*
 * Maps key codes and simple state flags to the actions of the panel and the stack. The functions
 * keep no state, so each answer depends on the arguments alone.
 */
#include "TovrelCore/Shortcuts/ShortcutKeyMapper.h"

#include <array>

namespace quellio::ShortcutKeyMapper {
namespace {

constexpr int kSlotCount = 9;
// The keys 1 to 9. Neither row's codes count up evenly.
constexpr std::array<std::uint16_t, kSlotCount> kTopRowDigits = {18, 19, 20, 21, 23, 22, 26, 28, 25};
constexpr std::array<std::uint16_t, kSlotCount> kKeypadDigits = {83, 84, 85, 86, 87, 88, 89, 91, 92};
constexpr std::uint16_t kReturn = 36;
constexpr std::uint16_t kKeypadEnter = 76;

}  // namespace

std::optional<int> quickPasteSlot(std::uint16_t keyCode) {
    for (int index = 0; index < kSlotCount; ++index) {
        // Code 23 is found at index 4 and gives slot 5, while 22 gives slot 6. On the keypad, 89
        // gives 7 and 91 gives 8. A code in neither row, the digit 0 included, gives none.
        if (keyCode == kTopRowDigits[index] || keyCode == kKeypadDigits[index]) return index + 1;
    }
    return std::nullopt;
}

bool isReturnKeyCode(std::uint16_t keyCode) {
    return keyCode == kReturn || keyCode == kKeypadEnter;
}

SearchReturnAction searchReturnAction(bool hasSelection) {
    return hasSelection ? SearchReturnAction::pasteSelected : SearchReturnAction::focusResults;
}

StackHotkeyAction stackHotkeyAction(bool isStavelVisible) {
    return isStavelVisible ? StackHotkeyAction::addStavelSelection : StackHotkeyAction::toggleExternalStack;
}

bool shouldPreloadNextAfterDelivery(bool pastedDirectly) {
    return pastedDirectly;
}

}  // namespace quellio::ShortcutKeyMapper
