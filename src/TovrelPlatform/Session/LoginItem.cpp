/*
 * Turns launch at login on or off by writing or removing one desktop entry in the autostart
 * folder. Nothing is cached: each call works out the path and goes to the file, so a change made
 * there by the desktop's settings counts at the next query. Failed writes and removals both leave
 * through `fail`.
 */
#include "TovrelPlatform/Session/LoginItem.h"

#include <system_error>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"

namespace quellio::loginItem {
namespace {

std::string entryText(const std::filesystem::path& program) {
    return text::concat("[Desktop Entry]\n", "Type=Application\n", "Name=Quellio\n", "Icon=", kOwnBundleID, "\n",
                        "Exec=", DesktopEntry::execValue(program), "\n");
}

/// The path is the entry's, or the folder's where that is what stands in the way.
[[noreturn]] void fail(std::error_code error, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error("Could not change the autostart entry", path, error);
}

}  // namespace

std::filesystem::path file() {
    std::filesystem::path entry = userFolders::configuration() / "autostart" / kOwnBundleID;
    // Appended with `+=`, since `/=` would start a new path component.
    entry += ".desktop";
    return entry;
}

bool isEnabled() {
    const auto entry = DesktopEntry::read(file());
    // A missing `X-GNOME-Autostart-enabled` counts as on; only the exact text `false` switches the
    // entry off.
    return entry && !entry->isTrue("Hidden") && entry->value("X-GNOME-Autostart-enabled") != "false";
}

void enable() {
    enable(MainBundle::executable());
}

void enable(const std::filesystem::path& program) {
    try {
        DesktopEntry::write(file(), entryText(program));
    } catch (const std::filesystem::filesystem_error& error) {
        fail(error.code(), error.path1());
    }
}

void disable() {
    std::error_code error;
    // Removing a file that isn't there sets no error, so disabling twice is fine.
    std::filesystem::remove(file(), error);
    if (error) fail(error, file());
}

void openSettings() {
    std::error_code error;
    // The folder may not exist before the first entry is written.
    std::filesystem::create_directories(file().parent_path(), error);
    workspace::openFile(file().parent_path());
}

}  // namespace quellio::loginItem
