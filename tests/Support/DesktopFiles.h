#pragma once

#include <filesystem>
#include <string>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"

namespace quellio {

/// Installs an application in the test's home, from its id and the further lines of its desktop file.
inline std::filesystem::path installApplication(const std::string& id, const std::string& lines) {
    const std::filesystem::path folder = installedApplications::folders().front();
    const auto file = writeFile(folder / (id + ".desktop"), "[Desktop Entry]\nType=Application\n" + lines);
    // The file system's own clock is too coarse to tell two installations of one test apart.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now());
    return file;
}

}  // namespace quellio
