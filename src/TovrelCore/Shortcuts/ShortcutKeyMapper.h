#pragma once

#include <cstdint>
#include <optional>

namespace quellio {

enum class SearchReturnAction { pasteSelected, focusResults };
enum class StackHotkeyAction { addStavelSelection, toggleExternalStack };

/// The key decisions of the card panel and the Paste Stack that need neither a window nor an event.
/// Key codes are the stored ones, not X keycodes.
namespace ShortcutKeyMapper {

/// The slot, 1 to 9, of a digit key on the top row or the keypad.
std::optional<int> quickPasteSlot(std::uint16_t keyCode);
/// Return, or the keypad's Enter.
bool isReturnKeyCode(std::uint16_t keyCode);
/// What Return does while the search field is being edited.
SearchReturnAction searchReturnAction(bool hasSelection);
StackHotkeyAction stackHotkeyAction(bool isStavelVisible);
bool shouldPreloadNextAfterDelivery(bool pastedDirectly);

}  // namespace ShortcutKeyMapper
}  // namespace quellio
