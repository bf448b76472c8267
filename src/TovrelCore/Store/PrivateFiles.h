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

/// Creates one folder of mode 0700 that must not exist yet; fails like `createPrivateDirectory`.
void createNewPrivateDirectory(const std::filesystem::path& folder);

/// Creates a file of mode 0600 and syncs it. Never overwrites, and leaves nothing behind when it fails.
void writePrivateNewFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel);
/// Replaces the file in one step, through a hidden staging file beside it.
void writePrivateAtomicFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel);

/// A new hidden name in the folder, which no listing shows.
std::filesystem::path stagingPathIn(const std::filesystem::path& folder);
/// Renames a finished file into place, but not over a link. Throws `cleanupFailed`, starting with `failureText`.
void publishStagedFile(const std::filesystem::path& staging, const std::filesystem::path& file,
                       const std::string& failureText);

/// Copies a regular file, not following a link, to a new file of mode 0600 and syncs it. What a failed copy has written
/// is the caller's to remove.
void copyRegularFileSecurely(const std::filesystem::path& source, const std::filesystem::path& destination);

/// Eight random lower-case hexadecimal digits, which keep apart names that are made in the same second.
std::string randomFilenameTag();

}  // namespace quellio
