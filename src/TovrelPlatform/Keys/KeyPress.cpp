#include "TovrelPlatform/Keys/KeyPress.h"

#include <algorithm>
#include <map>

#include <QKeyEvent>

#include "TovrelCore/Shortcuts/HotkeyRecorderValidator.h"
#include "TovrelPlatform/Keys/KeyTable.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/X11/XKeyboardWatch.h"

namespace quellio {
namespace {

/// Keys that go by what they do rather than by where they are: Caps Lock remapped to Escape is Escape, and the keypad's
/// arrows are arrows.
std::optional<std::uint32_t> codeOfNamedKey(int qtKey) {
    using namespace keyCodes;
    static const std::map<int, std::uint32_t> kCodes = {
        {Qt::Key_Escape, kEscape},
        {Qt::Key_Tab, kTab},
        {Qt::Key_Backtab, kTab},
        {Qt::Key_Space, kSpace},
        {Qt::Key_Return, kReturn},
        {Qt::Key_Enter, kKeypadEnter},
        {Qt::Key_Backspace, kBackspace},
        {Qt::Key_Delete, kForwardDelete},
        {Qt::Key_Left, kLeft},
        {Qt::Key_Right, kRight},
        {Qt::Key_Up, kUp},
        {Qt::Key_Down, kDown},
        {Qt::Key_Home, kHome},
        {Qt::Key_End, kEnd},
        {Qt::Key_PageUp, kPageUp},
        {Qt::Key_PageDown, kPageDown},
        {Qt::Key_Control, kCommand},
        {Qt::Key_Shift, kShift},
        {Qt::Key_Alt, kOption},
        {Qt::Key_AltGr, kOption},
        {Qt::Key_Meta, kControl},
        {Qt::Key_Super_L, kControl},
        {Qt::Key_Super_R, kControl},
        {Qt::Key_CapsLock, kCapsLock},
        {Qt::Key_NumLock, kCapsLock},
    };
    const auto found = kCodes.find(qtKey);
    return found == kCodes.end() ? std::nullopt : std::optional(found->second);
}

/// For an event without a position: where the US layout has this key.
std::optional<std::uint32_t> codeOnUSLayout(int qtKey) {
    constexpr std::uint32_t kCodeCount = 128;
    const std::string label = fromQt(QKeySequence(qtKey).toString());
    for (std::uint32_t code = 0; code < kCodeCount; ++code) {
        if (HotkeyRecorderValidator::keyLabel(code, std::nullopt) == label) return code;
    }
    return std::nullopt;
}

/// The US key that types what this key types in the layout of the event, as a shortcut is stored.
std::optional<std::uint32_t> codeOfPosition(const QKeyEvent& event) {
    const quint32 position = event.nativeScanCode();
    const XKeyboardWatch* watch = XKeyboardWatch::shared();
    if (!watch) return keyTable::storedKeyCode(position);
    // X puts the layout in use into bits 13 and 14 of a key event's state.
    constexpr int kLayoutShift = 13;
    constexpr quint32 kLayoutBits = 0x3;
    const std::uint32_t layout = (event.nativeModifiers() >> kLayoutShift) & kLayoutBits;
    return watch->keyboard().storedKeyCodeOf(static_cast<xcb_keycode_t>(position), layout);
}

std::uint32_t keyCodeOf(const QKeyEvent& event) {
    if (const auto named = codeOfNamedKey(event.key())) return *named;
    return (event.nativeScanCode() ? codeOfPosition(event) : codeOnUSLayout(event.key())).value_or(keyCodes::kUnknown);
}

std::string charactersIgnoringModifiersOf(const QKeyEvent& event, std::uint32_t keyCode) {
    // Qt numbers a key that has a character by that character, and all others from Escape upwards.
    const auto character = static_cast<char32_t>(event.key());
    if (character == 0 || character >= Qt::Key_Escape) return {};

    constexpr char32_t kLastLatinCharacter = 0x24F;
    const QString usLabel = toQt(HotkeyRecorderValidator::keyLabel(keyCode, std::nullopt).value_or(""));
    const bool needsLatin = event.modifiers().testFlag(Qt::ControlModifier) && character > kLastLatinCharacter;
    const bool goesByPosition = usLabel.size() == 1 && (usLabel.front().isDigit() || needsLatin);
    return fromQt((goesByPosition ? usLabel : QString::fromUcs4(&character, 1)).toLower());
}

}  // namespace

Qt::KeyboardModifier qtModifier(ModifierKeyChoice modifier) {
    switch (modifier) {
        case ModifierKeyChoice::command: return Qt::ControlModifier;
        case ModifierKeyChoice::shift: return Qt::ShiftModifier;
        case ModifierKeyChoice::option: return Qt::AltModifier;
        case ModifierKeyChoice::control: return Qt::MetaModifier;
    }
    return Qt::NoModifier;
}

std::vector<ModifierKeyChoice> modifierChoices(Qt::KeyboardModifiers modifiers) {
    std::vector<ModifierKeyChoice> choices;
    for (const ModifierKeyChoice choice : kCanonicalModifierOrder) {
        if (modifiers.testFlag(qtModifier(choice))) choices.push_back(choice);
    }
    return choices;
}

KeyPress KeyPress::from(const QKeyEvent& event) {
    const std::uint32_t keyCode = keyCodeOf(event);
    return {.keyCode = keyCode,
            .modifiers = modifierChoices(event.modifiers()),
            .characters = fromQt(event.text()),
            .charactersIgnoringModifiers = charactersIgnoringModifiersOf(event, keyCode),
            .isRepeat = event.isAutoRepeat()};
}

bool KeyPress::has(ModifierKeyChoice modifier) const {
    return std::ranges::find(modifiers, modifier) != modifiers.end();
}

bool KeyPress::hasExactly(const std::vector<ModifierKeyChoice>& wanted) const {
    return modifiers == HotkeyRecorderValidator::canonicalModifiers(wanted);
}

bool KeyPress::matches(const HotkeyBinding& binding) const {
    return keyCode == binding.keyCode && hasExactly(binding.modifiers);
}

}  // namespace quellio
