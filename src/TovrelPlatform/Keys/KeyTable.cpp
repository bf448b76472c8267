#include "TovrelPlatform/Keys/KeyTable.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace quellio::keyTable {
namespace {

/// X numbers the keys as the kernel does, but starts later.
constexpr std::uint32_t kXKeycodeOffset = 8;
/// For a key that goes by its position alone.
constexpr std::uint32_t kNoSymbol = 0;

struct Key {
    std::uint32_t stored;
    std::uint32_t kernel;
    /// What it types without Shift on a US keyboard.
    std::uint32_t keysym = kNoSymbol;
};

// clang-format off
constexpr Key kKeys[] = {
    // Letters
    {0, KEY_A, XKB_KEY_a}, {1, KEY_S, XKB_KEY_s}, {2, KEY_D, XKB_KEY_d}, {3, KEY_F, XKB_KEY_f}, {4, KEY_H, XKB_KEY_h},
    {5, KEY_G, XKB_KEY_g}, {6, KEY_Z, XKB_KEY_z}, {7, KEY_X, XKB_KEY_x}, {8, KEY_C, XKB_KEY_c}, {9, KEY_V, XKB_KEY_v},
    {11, KEY_B, XKB_KEY_b}, {12, KEY_Q, XKB_KEY_q}, {13, KEY_W, XKB_KEY_w}, {14, KEY_E, XKB_KEY_e},
    {15, KEY_R, XKB_KEY_r}, {16, KEY_Y, XKB_KEY_y}, {17, KEY_T, XKB_KEY_t}, {31, KEY_O, XKB_KEY_o},
    {32, KEY_U, XKB_KEY_u}, {34, KEY_I, XKB_KEY_i}, {35, KEY_P, XKB_KEY_p}, {37, KEY_L, XKB_KEY_l},
    {38, KEY_J, XKB_KEY_j}, {40, KEY_K, XKB_KEY_k}, {45, KEY_N, XKB_KEY_n}, {46, KEY_M, XKB_KEY_m},
    // Digits and punctuation
    {18, KEY_1, XKB_KEY_1}, {19, KEY_2, XKB_KEY_2}, {20, KEY_3, XKB_KEY_3}, {21, KEY_4, XKB_KEY_4},
    {23, KEY_5, XKB_KEY_5}, {22, KEY_6, XKB_KEY_6}, {26, KEY_7, XKB_KEY_7}, {28, KEY_8, XKB_KEY_8},
    {25, KEY_9, XKB_KEY_9}, {29, KEY_0, XKB_KEY_0}, {24, KEY_EQUAL, XKB_KEY_equal}, {27, KEY_MINUS, XKB_KEY_minus},
    {30, KEY_RIGHTBRACE, XKB_KEY_bracketright}, {33, KEY_LEFTBRACE, XKB_KEY_bracketleft},
    {39, KEY_APOSTROPHE, XKB_KEY_apostrophe}, {41, KEY_SEMICOLON, XKB_KEY_semicolon},
    {42, KEY_BACKSLASH, XKB_KEY_backslash}, {43, KEY_COMMA, XKB_KEY_comma}, {44, KEY_SLASH, XKB_KEY_slash},
    {47, KEY_DOT, XKB_KEY_period}, {50, KEY_GRAVE, XKB_KEY_grave}, {10, KEY_102ND}, {93, KEY_YEN}, {94, KEY_RO},
    // Editing and navigation
    {36, KEY_ENTER, XKB_KEY_Return}, {48, KEY_TAB, XKB_KEY_Tab}, {49, KEY_SPACE, XKB_KEY_space},
    {51, KEY_BACKSPACE, XKB_KEY_BackSpace}, {53, KEY_ESC, XKB_KEY_Escape}, {114, KEY_INSERT, XKB_KEY_Insert},
    {115, KEY_HOME, XKB_KEY_Home}, {116, KEY_PAGEUP, XKB_KEY_Prior}, {117, KEY_DELETE, XKB_KEY_Delete},
    {119, KEY_END, XKB_KEY_End}, {121, KEY_PAGEDOWN, XKB_KEY_Next}, {123, KEY_LEFT, XKB_KEY_Left},
    {124, KEY_RIGHT, XKB_KEY_Right}, {125, KEY_DOWN, XKB_KEY_Down}, {126, KEY_UP, XKB_KEY_Up},
    // Modifiers
    {54, KEY_RIGHTCTRL}, {55, KEY_LEFTCTRL}, {56, KEY_LEFTSHIFT}, {57, KEY_CAPSLOCK}, {58, KEY_LEFTALT},
    {59, KEY_LEFTMETA}, {60, KEY_RIGHTSHIFT}, {61, KEY_RIGHTALT}, {62, KEY_RIGHTMETA},
    // Keypad
    {65, KEY_KPDOT}, {67, KEY_KPASTERISK}, {69, KEY_KPPLUS}, {71, KEY_NUMLOCK}, {75, KEY_KPSLASH}, {76, KEY_KPENTER},
    {78, KEY_KPMINUS}, {81, KEY_KPEQUAL}, {82, KEY_KP0}, {83, KEY_KP1}, {84, KEY_KP2}, {85, KEY_KP3}, {86, KEY_KP4},
    {87, KEY_KP5}, {88, KEY_KP6}, {89, KEY_KP7}, {91, KEY_KP8}, {92, KEY_KP9},
    // Function keys
    {122, KEY_F1, XKB_KEY_F1}, {120, KEY_F2, XKB_KEY_F2}, {99, KEY_F3, XKB_KEY_F3}, {118, KEY_F4, XKB_KEY_F4},
    {96, KEY_F5, XKB_KEY_F5}, {97, KEY_F6, XKB_KEY_F6}, {98, KEY_F7, XKB_KEY_F7}, {100, KEY_F8, XKB_KEY_F8},
    {101, KEY_F9, XKB_KEY_F9}, {109, KEY_F10, XKB_KEY_F10}, {103, KEY_F11, XKB_KEY_F11}, {111, KEY_F12, XKB_KEY_F12},
    {105, KEY_F13, XKB_KEY_F13}, {107, KEY_F14, XKB_KEY_F14}, {113, KEY_F15, XKB_KEY_F15},
    {106, KEY_F16, XKB_KEY_F16}, {64, KEY_F17, XKB_KEY_F17}, {79, KEY_F18, XKB_KEY_F18}, {80, KEY_F19, XKB_KEY_F19},
    {90, KEY_F20, XKB_KEY_F20},
};
// clang-format on

}  // namespace

std::optional<std::uint8_t> xKeycode(std::uint32_t storedKeyCode) {
    const Key* key = std::ranges::find(kKeys, storedKeyCode, &Key::stored);
    if (key == std::end(kKeys)) return std::nullopt;
    return static_cast<std::uint8_t>(key->kernel + kXKeycodeOffset);
}

std::optional<std::uint32_t> storedKeyCode(std::uint32_t xKeycode) {
    const Key* key = std::ranges::find(kKeys, xKeycode - kXKeycodeOffset, &Key::kernel);
    if (key == std::end(kKeys)) return std::nullopt;
    return key->stored;
}

std::optional<std::uint32_t> usSymbol(std::uint32_t storedKeyCode) {
    const Key* key = std::ranges::find(kKeys, storedKeyCode, &Key::stored);
    if (key == std::end(kKeys) || key->keysym == kNoSymbol) return std::nullopt;
    return key->keysym;
}

std::optional<std::uint32_t> storedKeyCodeTyping(std::uint32_t keysym) {
    if (keysym == kNoSymbol) return std::nullopt;
    const Key* key = std::ranges::find(kKeys, keysym, &Key::keysym);
    if (key == std::end(kKeys)) return std::nullopt;
    return key->stored;
}

bool isDigit(std::uint32_t storedKeyCode) {
    const auto symbol = usSymbol(storedKeyCode);
    return symbol && *symbol >= XKB_KEY_0 && *symbol <= XKB_KEY_9;
}

}  // namespace quellio::keyTable
