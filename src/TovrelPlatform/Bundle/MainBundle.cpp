#include "TovrelPlatform/Bundle/MainBundle.h"

#include <system_error>

namespace quellio::MainBundle {

const std::filesystem::path& executable() {
    static const std::filesystem::path path = [] {
        std::error_code ignored;
        return std::filesystem::read_symlink("/proc/self/exe", ignored);
    }();
    return path;
}

std::filesystem::path location() {
    return executable().parent_path().parent_path();
}

bool isApplicationBundle() {
    return location().extension() == ".app";
}

std::filesystem::path resourcesFolder() {
    return location() / "share" / "quellio";
}

std::filesystem::path executableIn(const std::filesystem::path& bundle) {
    return bundle / "bin" / "quellio";
}

}  // namespace quellio::MainBundle
