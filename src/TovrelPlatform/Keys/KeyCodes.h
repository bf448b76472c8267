#pragma once

#include <cstdint>

/// Key codes as shortcuts store them. A code names a position on the keyboard, whatever the layout prints there.
namespace quellio::keyCodes {

constexpr std::uint32_t kC = 8;
constexpr std::uint32_t kV = 9;
constexpr std::uint32_t kReturn = 36;
constexpr std::uint32_t kTab = 48;
constexpr std::uint32_t kSpace = 49;
constexpr std::uint32_t kBackspace = 51;
constexpr std::uint32_t kEscape = 53;
constexpr std::uint32_t kCommand = 55;
constexpr std::uint32_t kShift = 56;
constexpr std::uint32_t kCapsLock = 57;
constexpr std::uint32_t kOption = 58;
constexpr std::uint32_t kControl = 59;
constexpr std::uint32_t kKeypadEnter = 76;
constexpr std::uint32_t kInsert = 114;
constexpr std::uint32_t kHome = 115;
constexpr std::uint32_t kPageUp = 116;
constexpr std::uint32_t kForwardDelete = 117;
constexpr std::uint32_t kEnd = 119;
constexpr std::uint32_t kPageDown = 121;
constexpr std::uint32_t kLeft = 123;
constexpr std::uint32_t kRight = 124;
constexpr std::uint32_t kDown = 125;
constexpr std::uint32_t kUp = 126;
/// A key that has no stored code, such as a media key.
constexpr std::uint32_t kUnknown = 0xFFFF;

}  // namespace quellio::keyCodes
