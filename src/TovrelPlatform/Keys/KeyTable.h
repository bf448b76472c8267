#pragma once

#include <cstdint>
#include <optional>

/// Translates between stored key codes, X key codes and the symbols that keys type. A stored code names a key of the
/// US keyboard: where it is, and what it types there.
namespace quellio::keyTable {

/// Where the US keyboard has the key, as an X key code.
std::optional<std::uint8_t> xKeycode(std::uint32_t storedKeyCode);
/// The stored code of the key in this position.
std::optional<std::uint32_t> storedKeyCode(std::uint32_t xKeycode);

/// The symbol that the key types without Shift on a US keyboard, as an X keysym; nothing for a key that goes by its
/// position alone, such as a modifier or a key of the keypad.
std::optional<std::uint32_t> usSymbol(std::uint32_t storedKeyCode);
/// The stored code of the US key that types this keysym without Shift.
std::optional<std::uint32_t> storedKeyCodeTyping(std::uint32_t keysym);
/// One of the digits of the top row, which go by position whatever the layout types there.
bool isDigit(std::uint32_t storedKeyCode);

}  // namespace quellio::keyTable
