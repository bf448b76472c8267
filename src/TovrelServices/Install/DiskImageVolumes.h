#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

/// Tells mounted disk images, which are loop devices, from other volumes.
namespace quellio::DiskImageVolumes {

/// The kernel's table of mounts; empty when it cannot be read.
std::string liveMountInfo();

std::set<std::filesystem::path> mountPoints(std::string_view mountInfo);

bool isMountedDiskImage(const std::filesystem::path& volume,
                        const std::function<std::string()>& mountInfo = liveMountInfo);

}  // namespace quellio::DiskImageVolumes
