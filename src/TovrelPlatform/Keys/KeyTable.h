#pragma once

#include <cstdint>
#include <optional>

/// Translates between stored key codes and X key codes. Both name positions on the keyboard, so no layout is involved.
namespace quellio::keyTable {

std::optional<std::uint8_t> xKeycode(std::uint32_t storedKeyCode);
std::optional<std::uint32_t> storedKeyCode(std::uint32_t xKeycode);

}  // namespace quellio::keyTable
