/*
 * Tells whether a bundle runs from a translocated path or from a read-only volume, and reads the
 * demo store argument. issue takes the arguments, the volume check and the volume roots from its
 * caller, so its answer can be worked out without real mounts. Demo and smoke test runs, and
 * executables outside an .app bundle, are let through before any path is judged.
 */
#include "TovrelCore/Install/AppLocationGuard.h"

#include <pwd.h>
#include <strings.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

namespace quellio::AppLocationGuard {
namespace {

namespace fs = std::filesystem;

bool hasBundleExtension(const fs::path& bundle) {
    // A path with a trailing slash has an empty filename, so "/x/Quellio.app/" is judged by its
    // parent path, "/x/Quellio.app".
    const fs::path name = bundle.has_filename() ? bundle : bundle.parent_path();
    return strcasecmp(name.extension().c_str(), ".app") == 0;
}

bool isOnAVolume(const fs::path& path, const VolumeRoots& volumeRoots) {
    return std::ranges::any_of(volumeRoots, [&](const fs::path& root) {
        // Joining with an empty name adds the closing slash, which keeps "/media" from matching
        // "/mediafiles/Quellio.app".
        const std::string prefix = (root / "").string();
        return path.string().starts_with(prefix) || path.lexically_normal().string().starts_with(prefix);
    });
}

}  // namespace

const VolumeRoots& defaultVolumeRoots() {
    static const VolumeRoots roots = [] {
        VolumeRoots all{"/media", "/run/media", "/mnt"};
        // Desktops mount volumes in a folder named after the user, which is not itself a volume.
        if (const passwd* user = getpwuid(getuid())) {
            // These go in front because diskImageVolume takes the first root that fits:
            // "/media/user/Disk/Quellio.app" must give "/media/user/Disk", not "/media/user".
            all.insert(all.begin(), {fs::path("/media") / user->pw_name, fs::path("/run/media") / user->pw_name});
        }
        return all;
    }();
    return roots;
}

std::optional<bool> defaultReadOnlyVolumeCheck(const fs::path& path) {
    struct statvfs volume {};
    if (statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    return (volume.f_flag & ST_RDONLY) != 0;
}

std::optional<AppLocationIssue> issue(const fs::path& bundle, const std::vector<std::string>& arguments,
                                      const ReadOnlyVolumeCheck& isReadOnlyVolume, const VolumeRoots& volumeRoots) {
    const bool isSmokeTest = std::ranges::find(arguments, "--smoke-test") != arguments.end();
    if (isSmokeTest || hasDemoStoreArgument(arguments) || !hasBundleExtension(bundle)) return std::nullopt;
    if (isTranslocated(bundle) || isTranslocated(bundle.lexically_normal())) return AppLocationIssue::appTranslocation;
    // On a volume, an unknown answer counts as read-only.
    if (isOnAVolume(bundle, volumeRoots) && isReadOnlyVolume(bundle).value_or(true)) {
        return AppLocationIssue::mountedDiskImage;
    }
    return std::nullopt;
}

bool isTranslocated(const fs::path& path) {
    return path.native().find("/AppTranslocation/") != std::string::npos;
}

std::optional<std::string> demoStorePath(const std::vector<std::string>& arguments) {
    auto argument = std::ranges::find(arguments, "--demo-store");
    if (argument == arguments.end() || ++argument == arguments.end() || argument->empty()) return std::nullopt;
    return *argument;
}

bool hasDemoStoreArgument(const std::vector<std::string>& arguments) {
    return demoStorePath(arguments).has_value();
}

}  // namespace quellio::AppLocationGuard
