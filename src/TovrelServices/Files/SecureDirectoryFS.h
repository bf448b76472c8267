#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelServices/Files/FileAccessError.h"

/// Private files reached without following a symbolic link anywhere: a folder is opened one component at a time, and
/// its files are then named relative to that descriptor. The folder of a path that the user picked is to be resolved
/// through its links before it gets here. Usable on any thread; failures are `FileAccessError`s.
namespace quellio::SecureDirectoryFS {

/// One path component, and neither "." nor "..".
bool isSafeFileName(std::string_view name);

struct DirectoryOptions {
    bool createLeafIfMissing = false;
    /// With a mode, the folder must be the user's own and is given that mode.
    std::optional<unsigned> mode{};
};

/// The path must be absolute and hold neither "." nor "..".
FileDescriptor openConfinedDirectory(const std::filesystem::path& path, const DirectoryOptions& options = {});

/// Creates a file of mode 0600 and syncs it. Never overwrites, and leaves nothing behind when it fails.
void writeExclusivePrivateFile(std::string_view data, const FileDescriptor& directory, const std::string& fileName);
/// Afterwards the file is either the old one or the complete new one. A link or a folder of that name is refused.
void writeAtomicPrivateFile(std::string_view data, const FileDescriptor& directory, const std::string& fileName,
                            std::string_view tempPrefix);
/// The same for a whole path, whose folder must exist.
void writeAtomicPrivateFile(std::string_view data, const std::filesystem::path& file, std::string_view tempPrefix);

/// None on any failure.
std::optional<Bytes> readRegularFile(const FileDescriptor& directory, const std::string& fileName,
                                     std::size_t maxBytes = kNoSizeLimit);
/// Without hidden files, in no order; empty on failure.
std::vector<std::string> listRegularFileNames(const FileDescriptor& directory);

}  // namespace quellio::SecureDirectoryFS
