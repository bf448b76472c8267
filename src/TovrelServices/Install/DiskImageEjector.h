#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// A volume cannot be ejected while a program runs from it, so a shell stays behind to do it.
namespace quellio::DiskImageEjector {

/// The shell's arguments. The process and the volume are parameters of the script, never part of its text.
std::vector<std::string> arguments(std::int32_t waitingFor, const std::filesystem::path& volume);

/// Ejects once the process has gone, or after about half a minute. Does not wait, and reports nothing.
void ejectAfterExit(const std::filesystem::path& volume, std::int32_t pid);

}  // namespace quellio::DiskImageEjector
