#pragma once

#include <filesystem>
#include <string_view>

/// Hands links and files to other applications, never through a shell and without waiting for them. Tests catch the
/// requests with `QDesktopServices::setUrlHandler`. Main thread only.
namespace quellio::workspace {

/// Whether an application could be started for it.
bool openUrl(std::string_view url);
bool openFile(const std::filesystem::path& file);
/// Selects the file in the file manager, or failing that opens its folder.
void revealFile(const std::filesystem::path& file);

}  // namespace quellio::workspace
