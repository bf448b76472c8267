/*
 * Names the hot key roles, once as an identifier and once for the user. The switches have no
 * default, so that a compiler can warn about an unhandled role; the empty result is for values
 * outside the enum.
 */
#include "TovrelCore/Shortcuts/GlobalHotkeyRole.h"

namespace quellio {

std::string_view rawValue(GlobalHotkeyRole role) {
    switch (role) {
        case GlobalHotkeyRole::activateStavel: return "activateStavel";
        case GlobalHotkeyRole::activateStack: return "activateStack";
        case GlobalHotkeyRole::pasteAllStack: return "pasteAllStack";
    }
    return {};
}

std::string_view displayName(GlobalHotkeyRole role) {
    switch (role) {
        case GlobalHotkeyRole::activateStavel: return "Open Quellio";
        case GlobalHotkeyRole::activateStack: return "Toggle Paste Stack";
        case GlobalHotkeyRole::pasteAllStack: return "Paste All from Stack";
    }
    return {};
}

}  // namespace quellio
