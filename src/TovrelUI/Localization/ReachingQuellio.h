#pragma once

#include <optional>
#include <string>

namespace quellio {

struct HotkeyRegistrationReport;
struct TovrelSettings;

/// The words that tell a person how to reach Quellio where the desktop has no system tray for its icon: by the
/// shortcut that opens the panel while it works, else by choosing one. Main thread only.
namespace reachingQuellio {

/// Whether the desktop shows tray icons now, where the status item would stand.
bool desktopHasTray();

/// The shortcut that opens the panel as the person reads it, such as "Super+Shift+V"; none once it failed to register.
std::optional<std::string> workingShortcut(const TovrelSettings& settings, const HotkeyRegistrationReport& report);

/// Where a shortcut is chosen, for a text that says that none works.
enum class ShortcutPlace { welcomeWindow, settings };

/// The launch notice's words for a desktop without a tray.
std::string launchNotice(const std::optional<std::string>& shortcut, ShortcutPlace place);
/// The welcome page's first words, which speak of the tray only where there is one, and else of the shortcut that
/// opens the panel, or of choosing one when none works.
std::string welcomeSubtitle(bool hasTray, const std::optional<std::string>& shortcut);
/// What stands under the tray icon's switch where there is no tray; empty where there is one.
std::string trayIconNote(bool hasTray, const std::optional<std::string>& shortcut);

}  // namespace reachingQuellio
}  // namespace quellio
