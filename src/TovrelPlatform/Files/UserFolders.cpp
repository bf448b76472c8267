#include "TovrelPlatform/Files/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QDir>

namespace quellio::userFolders {
namespace {

namespace fs = std::filesystem;

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    if (error) result = path;
    return result.has_filename() ? result : result.parent_path();
}

/// Empty unless the variable names an absolute path; a relative one is invalid by the XDG rules.
fs::path pathInVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && fs::path(value).is_absolute() ? resolved(value) : fs::path();
}

fs::path folder(const char* variable, const char* defaultInHome) {
    const fs::path chosen = pathInVariable(variable);
    return chosen.empty() ? resolved(QDir::home().filesystemPath() / defaultInHome) : chosen;
}

bool isPrivateFolder(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

fs::path applicationSupport() {
    return folder("XDG_DATA_HOME", ".local/share");
}

fs::path configuration() {
    return folder("XDG_CONFIG_HOME", ".config");
}

fs::path cache() {
    return folder("XDG_CACHE_HOME", ".cache");
}

fs::path temporary() {
    if (fs::path runtime = pathInVariable("XDG_RUNTIME_DIR"); isPrivateFolder(runtime)) return runtime;
    fs::path own = cache() / "Quellio";
    std::error_code error;
    fs::create_directories(own, error);
    fs::permissions(own, fs::perms::owner_all, error);
    // Nothing can be created below the null device, so callers fail as they do on a full disk.
    return isPrivateFolder(own) ? own : "/dev/null";
}

fs::path resolvingFolder(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    return resolved(absolute.parent_path()) / absolute.filename();
}

}  // namespace quellio::userFolders
