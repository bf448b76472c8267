#include "TovrelPlatform/X11/XKeyboard.h"

#include <xkbcommon/xkbcommon-x11.h>

#include "TovrelPlatform/Keys/KeyTable.h"
#include "TovrelPlatform/X11/Xkb.h"

namespace quellio {
namespace {

std::vector<std::uint32_t> keysymsOf(ModifierKeyChoice modifier) {
    switch (modifier) {
        case ModifierKeyChoice::command: return {XKB_KEY_Control_L, XKB_KEY_Control_R};
        case ModifierKeyChoice::shift: return {XKB_KEY_Shift_L, XKB_KEY_Shift_R};
        case ModifierKeyChoice::option: return {XKB_KEY_Alt_L, XKB_KEY_Alt_R};
        case ModifierKeyChoice::control: return {XKB_KEY_Super_L, XKB_KEY_Super_R};
    }
    return {};
}

std::shared_ptr<xkb_keymap> readKeymap(const XConnection& x) {
    if (!xkb_x11_setup_xkb_extension(x.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return nullptr;
    }
    const std::shared_ptr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(x.get());
    if (!context || device < 0) return nullptr;
    return {xkb_x11_keymap_new_from_device(context.get(), x.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS),
            xkb_keymap_unref};
}

}  // namespace

std::optional<XKeyboard> XKeyboard::read(const XConnection& x) {
    XKeyboard keyboard;
    keyboard.keymap_ = readKeymap(x);
    if (!keyboard.keymap_) return std::nullopt;
    if (const auto state = x.reply(xcb_xkb_get_state_reply, xcb_xkb_get_state(x.get(), XCB_XKB_ID_USE_CORE_KBD))) {
        keyboard.currentLayout_ = state->group;
    }
    keyboard.modifierKeys_ = readModifierKeys(x);
    return keyboard;
}

std::vector<XKeyboard::ModifierKey> XKeyboard::readModifierKeys(const XConnection& x) {
    const auto mapping = x.reply(xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(x.get()));
    if (!mapping) return {};
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
    std::vector<ModifierKey> modifierKeys;
    for (int index = 0; index < xcb_get_modifier_mapping_keycodes_length(mapping.get()); ++index) {
        const auto mask = static_cast<std::uint16_t>(1 << (index / mapping->keycodes_per_modifier));
        if (keys[index] != XCB_NO_SYMBOL) modifierKeys.push_back({keys[index], mask});
    }
    return modifierKeys;
}

bool XKeyboard::hasKey(xcb_keycode_t key) const {
    return xkb_keymap_num_layouts_for_key(keymap_.get(), key) > 0;
}

bool XKeyboard::produces(xcb_keycode_t key, std::uint32_t layout, std::uint32_t keysym) const {
    return keysymOf(key, layout) == keysym;
}

std::uint32_t XKeyboard::keysymOf(xcb_keycode_t key, std::uint32_t layout) const {
    const xkb_keysym_t* keysyms = nullptr;
    return xkb_keymap_key_get_syms_by_level(keymap_.get(), key, layout, 0, &keysyms) > 0 ? keysyms[0]
                                                                                         : XKB_KEY_NoSymbol;
}

std::optional<xcb_keycode_t> XKeyboard::keyTyping(std::uint32_t keysym) const {
    const xkb_layout_index_t layoutCount = xkb_keymap_num_layouts(keymap_.get());
    for (xkb_layout_index_t offset = 0; offset < layoutCount; ++offset) {
        const xkb_layout_index_t layout = (currentLayout_ + offset) % layoutCount;
        for (auto key = xkb_keymap_min_keycode(keymap_.get()); key <= xkb_keymap_max_keycode(keymap_.get()); ++key) {
            if (produces(static_cast<xcb_keycode_t>(key), layout, keysym)) return static_cast<xcb_keycode_t>(key);
        }
    }
    return std::nullopt;
}

std::optional<xcb_keycode_t> XKeyboard::keyFor(std::uint32_t storedKeyCode) const {
    if (const auto symbol = keyTable::usSymbol(storedKeyCode)) {
        if (const auto key = keyTyping(*symbol)) return key;
    }
    const auto position = keyTable::xKeycode(storedKeyCode);
    if (!position || !hasKey(*position)) return std::nullopt;
    return position;
}

std::optional<std::uint32_t> XKeyboard::storedKeyCodeOf(xcb_keycode_t key, std::uint32_t layout) const {
    const std::optional<std::uint32_t> position = keyTable::storedKeyCode(key);
    if (position && keyTable::isDigit(*position)) return position;
    const std::optional<std::uint32_t> typed = keyTable::storedKeyCodeTyping(keysymOf(key, layout));
    return typed ? typed : position;
}

std::optional<XKeyboard::ModifierKey> XKeyboard::modifierKey(const std::vector<std::uint32_t>& keysyms) const {
    for (const std::uint32_t keysym : keysyms) {
        for (const ModifierKey& candidate : modifierKeys_) {
            if (produces(candidate.key, 0, keysym)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<xcb_keycode_t> XKeyboard::keyForModifier(ModifierKeyChoice modifier) const {
    const auto found = modifierKey(keysymsOf(modifier));
    return found ? std::optional(found->key) : std::nullopt;
}

std::optional<std::uint16_t> XKeyboard::maskOf(const std::vector<ModifierKeyChoice>& modifiers) const {
    std::uint16_t mask = 0;
    for (const ModifierKeyChoice modifier : modifiers) {
        const auto found = modifierKey(keysymsOf(modifier));
        if (!found) return std::nullopt;
        mask |= found->mask;
    }
    return mask;
}

std::uint16_t XKeyboard::lockMask() const {
    std::uint16_t mask = XCB_MOD_MASK_LOCK;
    for (const std::uint32_t keysym : {XKB_KEY_Num_Lock, XKB_KEY_Scroll_Lock}) {
        if (const auto found = modifierKey({keysym})) mask |= found->mask;
    }
    return mask;
}

}  // namespace quellio
