#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quellio {

/// Why the running copy should be moved to the Applications folder.
enum class AppLocationIssue { mountedDiskImage, appTranslocation };

/// The folders under which removable volumes are mounted.
using VolumeRoots = std::vector<std::filesystem::path>;

/// Decides at launch whether Quellio runs from a place where it cannot stay.
namespace AppLocationGuard {

/// Answers nothing when the system cannot tell.
using ReadOnlyVolumeCheck = std::function<std::optional<bool>(const std::filesystem::path&)>;

const VolumeRoots& defaultVolumeRoots();
std::optional<bool> defaultReadOnlyVolumeCheck(const std::filesystem::path& path);

std::optional<AppLocationIssue> issue(const std::filesystem::path& bundle, const std::vector<std::string>& arguments,
                                      const ReadOnlyVolumeCheck& isReadOnlyVolume = defaultReadOnlyVolumeCheck,
                                      const VolumeRoots& volumeRoots = defaultVolumeRoots());

bool isTranslocated(const std::filesystem::path& path);

/// The value of the first "--demo-store", unless it is missing or empty.
std::optional<std::string> demoStorePath(const std::vector<std::string>& arguments);
bool hasDemoStoreArgument(const std::vector<std::string>& arguments);

}  // namespace AppLocationGuard
}  // namespace quellio
