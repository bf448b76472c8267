#include "TovrelServices/Install/DiskImageVolumes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "TovrelCore/Base/Text.h"

namespace quellio::DiskImageVolumes {
namespace {

namespace fs = std::filesystem;

// A line is "36 35 7:0 / /media/ada/Quellio ro shared:1 - iso9660 /dev/loop0 ro", with any number of fields before "-".
constexpr std::ptrdiff_t kMountPointField = 4;
constexpr std::ptrdiff_t kDeviceFieldAfterDash = 2;

/// The kernel writes blanks and backslashes in a path as "\040".
std::string unescaped(std::string_view field) {
    constexpr std::size_t kEscapeLength = 4;
    std::string path;
    while (!field.empty()) {
        const bool isEscape = field.front() == '\\' && field.size() >= kEscapeLength;
        char byte = field.front();
        if (isEscape) std::from_chars(field.data() + 1, field.data() + kEscapeLength, byte, 8);
        path += byte;
        field.remove_prefix(isEscape ? kEscapeLength : 1);
    }
    return path;
}

fs::path resolved(const fs::path& folder) {
    std::error_code failure;
    fs::path real = fs::weakly_canonical(folder, failure);
    if (failure) real = folder.lexically_normal();
    return real.has_filename() ? real : real.parent_path();
}

}  // namespace

std::string liveMountInfo() {
    std::ifstream table("/proc/self/mountinfo");
    return {std::istreambuf_iterator<char>(table), {}};
}

std::set<fs::path> mountPoints(std::string_view mountInfo) {
    std::set<fs::path> points;
    for (const std::string_view line : text::split(mountInfo, '\n')) {
        const auto fields = text::split(line, ' ');
        const auto dash = std::ranges::find(fields, "-");
        if (dash - fields.begin() <= kMountPointField || fields.end() - dash <= kDeviceFieldAfterDash) continue;
        if (dash[kDeviceFieldAfterDash].starts_with("/dev/loop")) {
            points.insert(resolved(unescaped(fields[kMountPointField])));
        }
    }
    return points;
}

bool isMountedDiskImage(const fs::path& volume, const std::function<std::string()>& mountInfo) {
    return mountPoints(mountInfo()).contains(resolved(volume));
}

}  // namespace quellio::DiskImageVolumes
