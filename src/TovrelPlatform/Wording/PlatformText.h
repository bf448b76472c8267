#pragma once

#include <string>
#include <string_view>

namespace quellio {

struct HotkeyBinding;

/// The wording on this desktop of a fixed text or a shortcut label: "⌃⇧V" becomes "Super+Shift+V", "Reveal in Finder"
/// becomes "Reveal in the file manager". Apply it on the way to the screen, before any user data is put in, and never
/// to stored values or log lines. Applying it twice changes nothing more. Any thread.
std::string platformText(std::string_view text);

/// A shortcut as the person reads it here: "Super+Shift+V".
std::string shortcutLabel(const HotkeyBinding& binding);

}  // namespace quellio
