#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TovrelCore/Install/AppLocationGuard.h"

namespace quellio {

struct MoveToApplicationsFacts {
    AppLocationIssue issue = AppLocationIssue::mountedDiskImage;
    std::filesystem::path sourceURL;
    bool sourceExists = false;
    std::optional<std::string> sourceVersion;
    std::filesystem::path destinationURL;
    bool destinationExists = false;
    bool destinationIsRunning = false;
    std::optional<std::string> destinationVersion;
    bool destinationFolderIsWritable = false;
    bool sourceVolumeIsDiskImage = false;

    bool operator==(const MoveToApplicationsFacts&) const = default;
};

/// Why the move did not happen or did not finish.
struct MoveToApplicationsFallback {
    enum class Reason {
        copyFailed,
        oldCopyLeftInTrash,
        sourceMissing,
        alreadyInApplications,
        existingCopyRunning,
        notWritable,
        relaunchFailed,
    };

    Reason reason;
    std::string detail;  ///< Only the first two reasons have one.

    std::string_view name() const;
    bool operator==(const MoveToApplicationsFallback&) const = default;
};

/// Decides, without touching anything, how a copy gets into the Applications folder.
namespace MoveToApplications {

struct Install {
    bool replacingExisting = false;
    std::optional<std::filesystem::path> ejectVolume;

    bool operator==(const Install&) const = default;
};

struct OpenRunningCopy {
    bool operator==(const OpenRunningCopy&) const = default;
};

}  // namespace MoveToApplications

using MoveToApplicationsPlan =
    std::variant<MoveToApplications::Install, MoveToApplicationsFallback, MoveToApplications::OpenRunningCopy>;

namespace MoveToApplications {

MoveToApplicationsPlan plan(const MoveToApplicationsFacts& facts,
                            const VolumeRoots& volumeRoots = AppLocationGuard::defaultVolumeRoots());

/// Whether both versions are known and `a` is not the older one.
bool isAtLeast(const std::optional<std::string>& a, const std::optional<std::string>& b);

/// The folder directly under one of the roots that holds `path`.
std::optional<std::filesystem::path> diskImageVolume(
    const std::filesystem::path& path, const VolumeRoots& volumeRoots = AppLocationGuard::defaultVolumeRoots());

std::filesystem::path destinationURL(const std::string& bundleName, const std::filesystem::path& applicationsDirectory);

std::string explanation(const MoveToApplicationsFallback& fallback);

}  // namespace MoveToApplications
}  // namespace quellio
