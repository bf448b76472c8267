#pragma once

#include <filesystem>

/// The autostart entry that launches this executable when the user logs in.
namespace quellio::loginItem {

std::filesystem::path file();
/// False also when the desktop's own settings have switched the entry off.
bool isEnabled();
/// Both throw `std::filesystem::filesystem_error`, with the entry or the folder that is in the way. The entry starts
/// `program`, which is normally the running one.
void enable(const std::filesystem::path& program);
void enable();
void disable();
/// Shows the user their login items, which here is the autostart folder.
void openSettings();

}  // namespace quellio::loginItem
