/*
 * Opens folders by walking down from "/" one component at a time, then reads, writes and lists
 * files relative to the descriptor this yields. Names are checked before they reach a system call,
 * since a name with a slash would lead out of the folder held open. An atomic write goes through a
 * temporary file in the same folder and a rename. Failures to open or write become exceptions,
 * while reading and listing answer with nothing.
 */
#include "TovrelServices/Files/SecureDirectoryFS.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"

namespace quellio::SecureDirectoryFS {
namespace {

[[noreturn]] void refuse() {
    throw FileAccessError(FileAccessError::Kind::fileWriteNoPermission);
}

// A trailing slash yields an empty last component, which is dropped: "/a/b/" gives "a" and "b".
// "/a/../b" is refused, not shortened.
std::vector<std::string> safeComponents(const std::filesystem::path& path) {
    if (!path.is_absolute()) refuse();
    std::vector<std::string> components;
    for (const std::filesystem::path& component : path.relative_path()) {
        if (!component.empty()) components.push_back(component);
    }
    if (!std::ranges::all_of(components, isSafeFileName)) refuse();
    return components;
}

// `O_NOFOLLOW` guards just the last component of what it opens, so `name` must be a single
// component. A missing folder gets its own kind; other errors, a link included, count as a
// refusal.
FileDescriptor openDirectory(int parent, const std::string& name, int access) {
    FileDescriptor directory(::openat(parent, name.c_str(), access | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory && errno == ENOENT) throw FileAccessError(FileAccessError::Kind::folderMissing);
    if (!directory) refuse();
    return directory;
}

// Checks and changes the folder through its descriptor, so both steps concern the same folder even
// if its path is renamed meanwhile. The descriptor must not be an `O_PATH` one, on which `fchmod`
// fails.
void claimWithMode(const FileDescriptor& directory, unsigned mode) {
    struct stat status {};
    if (::fstat(directory.get(), &status) != 0 || status.st_uid != ::geteuid()) refuse();
    if (::fchmod(directory.get(), mode) != 0) refuse();
}

// A name that does not exist yet passes, as does a regular file.
void refuseSymlinkOrDirectoryEntry(const FileDescriptor& directory, const std::string& fileName) {
    const std::optional<PathKind> kind = inspectPath(directory.get(), fileName);
    if (kind == PathKind::symbolicLink || kind == PathKind::directory) refuse();
}

void renameOver(const FileDescriptor& directory, const std::string& temporaryName, const std::string& fileName) {
    refuseSymlinkOrDirectoryEntry(directory, fileName);
    if (::renameat(directory.get(), temporaryName.c_str(), directory.get(), fileName.c_str()) != 0) {
        throw FileAccessError(FileAccessError::Kind::system, errno);
    }
}

}  // namespace

bool isSafeFileName(std::string_view name) {
    using namespace std::string_view_literals;
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\0"sv) == std::string_view::npos;
}

FileDescriptor openConfinedDirectory(const std::filesystem::path& path, const DirectoryOptions& options) {
    const std::vector<std::string> components = safeComponents(path);
    // O_PATH on the way, since a folder above the home folder may allow passing through but not listing.
    FileDescriptor current = openDirectory(AT_FDCWD, "/", O_PATH);
    for (const std::string& name : components) {
        // Comparing addresses finds the last position, not an equal name: in "/a/b/a" the first
        // "a" is not created. The result of `mkdirat` can be ignored, because an existing folder
        // is fine and any other failure shows when the folder is opened next.
        if (options.createLeafIfMissing && &name == &components.back()) {
            ::mkdirat(current.get(), name.c_str(), options.mode.value_or(kPrivateFolderMode));
        }
        current = openDirectory(current.get(), name, O_PATH);
    }
    // Reopens the same folder for reading, since an `O_PATH` descriptor can neither list nor
    // change the mode. For "/" the loop runs zero times and this opens the root.
    FileDescriptor directory = openDirectory(current.get(), ".", O_RDONLY);
    if (options.mode) claimWithMode(directory, *options.mode);
    return directory;
}

void writeExclusivePrivateFile(std::string_view data, const FileDescriptor& directory, const std::string& fileName) {
    if (!isSafeFileName(fileName)) refuse();
    if (const auto failure = createPrivateFile(directory.get(), fileName, data)) {
        throw FileAccessError(FileAccessError::Kind::system, failure->errorNumber);
    }
}

void writeAtomicPrivateFile(std::string_view data, const FileDescriptor& directory, const std::string& fileName,
                            std::string_view tempPrefix) {
    if (!isSafeFileName(fileName)) refuse();
    // Refuses before anything is written; `renameOver` looks again, as the name may have changed
    // during the write.
    refuseSymlinkOrDirectoryEntry(directory, fileName);
    // The temporary file shares the folder because a rename is atomic only within one file system.
    // The random part keeps concurrent writers of one file apart.
    const std::string temporaryName = text::concat(".", tempPrefix, "-", Uuid::random().string(), ".tmp");
    writeExclusivePrivateFile(data, directory, temporaryName);
    try {
        renameOver(directory, temporaryName, fileName);
    } catch (const FileAccessError&) {
        ::unlinkat(directory.get(), temporaryName.c_str(), 0);
        // The old file is still in place here, and the exception took its errno before `unlinkat`
        // could change it.
        throw;
    }
}

void writeAtomicPrivateFile(std::string_view data, const std::filesystem::path& file, std::string_view tempPrefix) {
    // A bare file name has an empty parent path, which is not absolute and is refused.
    writeAtomicPrivateFile(data, openConfinedDirectory(file.parent_path()), file.filename(), tempPrefix);
}

std::optional<Bytes> readRegularFile(const FileDescriptor& directory, const std::string& fileName,
                                     std::size_t maxBytes) {
    return isSafeFileName(fileName) ? quellio::readRegularFile(directory.get(), fileName, maxBytes) : std::nullopt;
}

std::vector<std::string> listRegularFileNames(const FileDescriptor& directory) {
    std::vector<std::string> names;
    // A failed listing gives the same empty result as an empty folder.
    if (auto files = listRegularFiles(directory.get(), ".")) {
        for (ListedFile& file : *files) names.push_back(std::move(file.name));
    }
    return names;
}

}  // namespace quellio::SecureDirectoryFS
