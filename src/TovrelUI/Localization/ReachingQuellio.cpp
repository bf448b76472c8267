/*
 * Words the ways to open Quellio on a desktop that may lack a system tray. desktopHasTray and
 * workingShortcut find out the two facts that the wording depends on, and the other functions turn
 * them into sentences without looking anything up themselves, so a caller passes in the same
 * answers for each text. A tray outranks a shortcut, and a shortcut outranks the advice to choose
 * one.
 */
#include "TovrelUI/Localization/ReachingQuellio.h"

#include <QSystemTrayIcon>

#include "TovrelCore/Settings/TovrelSettings.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Wording/PlatformText.h"

namespace quellio::reachingQuellio {

bool desktopHasTray() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::optional<std::string> workingShortcut(const TovrelSettings& settings, const HotkeyRegistrationReport& report) {
    // The settings still hold a shortcut that failed to register, so the report is asked first;
    // otherwise the texts would tell people to press keys that do nothing.
    if (report.stavelShortcutFailed()) return std::nullopt;
    return shortcutLabel(settings.shortcuts.activateStavel);
}

std::string launchNotice(const std::optional<std::string>& shortcut, ShortcutPlace place) {
    // With a working shortcut, `place` makes no difference: "Super+Shift+V" gives "press
    // Super+Shift+V to open it."
    if (shortcut) return "Quellio is running. There is no system tray: press " + *shortcut + " to open it.";
    return place == ShortcutPlace::welcomeWindow
               ? "Quellio is running, but there is no system tray and no shortcut opens it: choose one in the welcome "
                 "window."
               : "Quellio is running, but there is no system tray and no shortcut opens it: choose one in Settings → "
                 "Shortcuts.";
}

std::string welcomeSubtitle(bool hasTray, const std::optional<std::string>& shortcut) {
    if (hasTray) {
        return platformText(
            "Quellio sits quietly in your menu bar and opens instantly at the bottom edge whenever you "
            "press its shortcut.");
    }
    if (shortcut) {
        return "There is no system tray here, so Quellio stays out of sight until you press " + *shortcut +
               ": it opens instantly at the bottom edge.";
    }
    return "There is no system tray here, and no shortcut opens Quellio yet: choose one below, and it opens "
           "instantly at the bottom edge whenever you press it.";
}

std::string trayIconNote(bool hasTray, const std::optional<std::string>& shortcut) {
    // Empty even when a shortcut is passed, since the tray alone decides whether a note is needed.
    if (hasTray) return {};
    if (shortcut) return "This desktop has no system tray: open Quellio with " + *shortcut + ".";
    return "This desktop has no system tray, and no shortcut opens Quellio: choose one in the Shortcuts tab.";
}

}  // namespace quellio::reachingQuellio
