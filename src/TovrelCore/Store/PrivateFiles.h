#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writing files and folders that only their owner can read. Usable on any thread; failures are `TovrelStoreError`s,
// whose texts name the file by `errorLabel`.
namespace quellio {

/// Creates the folder and its missing parents with mode 0700, and tightens one that exists. Refuses links in the
/// path; what the file system refuses is thrown as `std::filesystem::filesystem_error`.
void createPrivateDirectory(const std::filesystem::path& folder);

/// Creates a file of mode 0600 and syncs it. Never overwrites, and leaves nothing behind when it fails.
void writePrivateNewFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel);
/// Replaces the file in one step, through a hidden staging file beside it.
void writePrivateAtomicFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel);

/// Copies a regular file, not following a link, to a new file of mode 0600.
void copyRegularFileSecurely(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace quellio
