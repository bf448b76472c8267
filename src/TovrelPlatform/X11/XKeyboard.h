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
    /// The key that types this Latin letter in the current layout, else in another of the user's layouts.
    std::optional<xcb_keycode_t> keyForLetter(char lowerCaseLetter) const;
    std::optional<xcb_keycode_t> keyForModifier(ModifierKeyChoice modifier) const;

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
    bool produces(xcb_keycode_t key, std::uint32_t layout, std::uint32_t keysym) const;
    std::optional<ModifierKey> modifierKey(const std::vector<std::uint32_t>& keysyms) const;

    std::shared_ptr<xkb_keymap> keymap_;
    std::uint32_t currentLayout_ = 0;
    std::vector<ModifierKey> modifierKeys_;
};

}  // namespace quellio
