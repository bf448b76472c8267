#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelPlatform/Applications/ApplicationInfo.h"

/// The one resolver from a window, an identifier or a desktop file to an application. Attribution, icons and the ignore
/// list all go through it, so that they agree on identifiers. Main thread only.
namespace quellio::installedApplications {

/// What a window says about the application that it belongs to; any of it may be empty.
struct WindowHints {
    /// Desktop-file ids that the toolkit announces.
    std::vector<std::string> announcedIDs;
    std::string instanceName;
    std::string className;
};

/// Nothing only for a window without any hint.
std::optional<ApplicationInfo> forWindow(const WindowHints& hints);
/// Case is ignored. Nothing when no such application is installed.
std::optional<ApplicationInfo> withBundleID(std::string_view bundleID);
std::optional<ApplicationInfo> named(std::string_view name);
/// The application that a desktop file describes, wherever the file lies.
std::optional<ApplicationInfo> fromDesktopFile(const std::filesystem::path& file);
/// The first application of the category FileManager.
std::optional<ApplicationInfo> fileManager();

/// The applications that a launcher would show, sorted by name.
std::vector<ApplicationInfo> all();
/// The folders that hold desktop files, the user's own first.
std::vector<std::filesystem::path> folders();

}  // namespace quellio::installedApplications
