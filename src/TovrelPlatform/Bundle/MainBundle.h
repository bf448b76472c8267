#pragma once

#include <filesystem>

/// Where the running program's own files are. The build tree, an installed prefix and the relocatable Quellio.app
/// share one layout: the executable in bin/, its resources in share/quellio/. May be called from any thread.
namespace quellio::MainBundle {

/// As it was when first asked for, also after the file has been moved or replaced.
const std::filesystem::path& executable();

/// The folder around bin/. Its name ends in ".app" when the program runs from an application bundle.
std::filesystem::path location();

/// Whether `location()` is an application bundle.
bool isApplicationBundle();

std::filesystem::path resourcesFolder();

/// The executable of the bundle at `bundle`.
std::filesystem::path executableIn(const std::filesystem::path& bundle);

}  // namespace quellio::MainBundle
