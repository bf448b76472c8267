#pragma once

#include <filesystem>

/// The desktop's ways of starting Quellio that name its executable: the launcher's entry in the user's applications
/// folder, and the autostart entry.
namespace quellio::LauncherEntries {

/// The user's own launcher entry, which takes the place of an installed one of the same name.
std::filesystem::path launcherFile();

/// Makes both start the bundle at `bundle`: writes the launcher entry, and the autostart entry if it is switched on.
/// Throws `std::system_error`.
void pointTo(const std::filesystem::path& bundle);

}  // namespace quellio::LauncherEntries
