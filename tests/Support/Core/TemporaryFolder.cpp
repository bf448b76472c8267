/*
 * Makes and removes folders for tests, and writes and reads whole files; writing throws on
 * failure, while reading gives empty bytes.
 */
#include "Support/Core/TemporaryFolder.h"

#include <fcntl.h>

#include <cstdlib>
#include <system_error>

#include "TovrelCore/Base/FileDescriptor.h"

namespace quellio {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::string name = fs::canonical(fs::temp_directory_path()) / "quellio-XXXXXX";
    // mkdtemp writes the name it chose over the six X's, in the string itself.
    if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    fs::remove_all(path_, ignored);
}

fs::path writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    const FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file || !file.writeAll(bytes)) throw std::system_error(errno, std::generic_category(), path);
    return path;
}

Bytes readFile(const fs::path& path) {
    return FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)).readAll().value_or("");
}

}  // namespace quellio
