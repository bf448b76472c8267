#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"
#include "TovrelPlatform/X11/XConnection.h"

struct xkb_keymap;

namespace quellio {

/// The keyboard's mapping and layout at one moment. Read it afresh for each use: the user may change either at any
/// time.
class XKeyboard {
public:
    /// Nothing when the server lacks the XKB extension.
    static std::optional<XKeyboard> read(const XConnection& x);

    bool hasKey(xcb_keycode_t key) const;
    /// The key for a stored key code: the one that types its US symbol in the current layout, else in another of the
    /// user's layouts, else the key where the US keyboard has it (for a symbol that no layout has, such as a Latin
    /// letter on a Greek keyboard).
    std::optional<xcb_keycode_t> keyFor(std::uint32_t storedKeyCode) const;
    /// The stored code of the US key that types what this key types in this layout. Digits, and keys whose symbol no
    /// US key types, go by position.
    std::optional<std::uint32_t> storedKeyCodeOf(xcb_keycode_t key, std::uint32_t layout) const;
    std::optional<xcb_keycode_t> keyForModifier(ModifierKeyChoice modifier) const;

    /// The layout in use, which XKB calls the group.
    std::uint32_t currentLayout() const { return currentLayout_; }
    void setCurrentLayout(std::uint32_t layout) { currentLayout_ = layout; }

    /// The state bits of these modifiers; nothing when the keyboard lacks one of them.
    std::optional<std::uint16_t> maskOf(const std::vector<ModifierKeyChoice>& modifiers) const;
    /// The state bits of Caps Lock, Num Lock and Scroll Lock.
    std::uint16_t lockMask() const;

private:
    struct ModifierKey {
        xcb_keycode_t key;
        std::uint16_t mask;
    };

    static std::vector<ModifierKey> readModifierKeys(const XConnection& x);
    /// What the key types without Shift in this layout.
    std::uint32_t keysymOf(xcb_keycode_t key, std::uint32_t layout) const;
    bool produces(xcb_keycode_t key, std::uint32_t layout, std::uint32_t keysym) const;
    /// The key that types this symbol without Shift in the current layout, else in another of the user's layouts.
    std::optional<xcb_keycode_t> keyTyping(std::uint32_t keysym) const;
    std::optional<ModifierKey> modifierKey(const std::vector<std::uint32_t>& keysyms) const;

    std::shared_ptr<xkb_keymap> keymap_;
    std::uint32_t currentLayout_ = 0;
    std::vector<ModifierKey> modifierKeys_;
};

}  // namespace quellio
