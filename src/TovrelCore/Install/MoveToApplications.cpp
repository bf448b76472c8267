/*
 * Decides from a set of gathered facts whether to install the copy, open the one that is running,
 * or fall back with a reason, and words that reason for the user. plan tests the facts in a fixed
 * order and the first obstacle decides the result. Versions are compared as padded texts, and the
 * volume to eject is derived from the source path alone. Nothing here copies, opens or ejects.
 */
#include "TovrelCore/Install/MoveToApplications.h"

#include <algorithm>

#include "TovrelCore/Base/Text.h"

namespace quellio {

using Reason = MoveToApplicationsFallback::Reason;

std::string_view MoveToApplicationsFallback::name() const {
    switch (reason) {
        case Reason::copyFailed: return "copyFailed";
        case Reason::oldCopyLeftInTrash: return "oldCopyLeftInTrash";
        case Reason::sourceMissing: return "sourceMissing";
        case Reason::alreadyInApplications: return "alreadyInApplications";
        case Reason::existingCopyRunning: return "existingCopyRunning";
        case Reason::notWritable: return "notWritable";
        case Reason::relaunchFailed: return "relaunchFailed";
    }
    // Reached only by a value outside the enumeration; with no default case, compilers can warn
    // about a reason that was left out.
    return {};
}

namespace MoveToApplications {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxDetailCharacters = 160;
constexpr std::string_view kDigits = "0123456789";

// Links are resolved even if the end of a path does not exist yet. If that fails, the path is
// compared as given. The empty last part makes "/a/Quellio.app" and "/a/Quellio.app/" equal.
bool sameLocation(const fs::path& a, const fs::path& b) {
    const auto resolved = [](const fs::path& path) {
        std::error_code failure;
        const fs::path real = fs::weakly_canonical(path, failure);
        return (failure ? path : real).lexically_normal() / "";
    };
    return resolved(a) == resolved(b);
}

/// The version with every run of digits padded to `width`, so that comparing texts compares the numbers.
std::string withPaddedNumbers(std::string_view version, std::size_t width) {
    std::string padded;
    while (!version.empty()) {
        // The search returns npos when only digits are left, and min turns that into the remaining
        // length.
        const std::size_t digits = std::min(version.find_first_not_of(kDigits), version.size());
        // `width` must be no smaller than the longest run of digits, or this subtraction wraps
        // around. isAtLeast passes the length of the longer version, which is always enough.
        if (digits > 0) padded.append(width - digits, '0');
        // Anything but a digit is copied one character at a time, without padding.
        const std::size_t length = std::max<std::size_t>(digits, 1);
        padded += version.substr(0, length);
        version.remove_prefix(length);
    }
    return padded;
}

std::string parenthesised(std::string_view detail) {
    const std::string_view shown = text::prefix(text::trimmed(detail), kMaxDetailCharacters);
    return shown.empty() ? "" : text::concat(" (", shown, ")");
}

}  // namespace

MoveToApplicationsPlan plan(const MoveToApplicationsFacts& facts, const VolumeRoots& volumeRoots) {
    if (!facts.sourceExists) return MoveToApplicationsFallback{Reason::sourceMissing};
    // Tested before the running copy, since a source that is its own destination has nothing to
    // replace.
    if (sameLocation(facts.sourceURL, facts.destinationURL)) {
        return MoveToApplicationsFallback{Reason::alreadyInApplications};
    }
    if (facts.destinationExists && facts.destinationIsRunning) {
        // An unknown version on either side makes this false, so the running copy is then not
        // opened but reported as a fallback.
        if (isAtLeast(facts.destinationVersion, facts.sourceVersion)) return OpenRunningCopy{};
        return MoveToApplicationsFallback{Reason::existingCopyRunning};
    }
    if (!facts.destinationFolderIsWritable) return MoveToApplicationsFallback{Reason::notWritable};

    // Both facts are needed, so a translocated copy never asks for an eject.
    const bool ejects = facts.issue == AppLocationIssue::mountedDiskImage && facts.sourceVolumeIsDiskImage;
    return Install{.replacingExisting = facts.destinationExists,
                   .ejectVolume = ejects ? diskImageVolume(facts.sourceURL, volumeRoots) : std::nullopt};
}

bool isAtLeast(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return false;
    const std::size_t width = std::max(a->size(), b->size());
    // "1.9" and "1.10" have width 4 and become "0001.0009" and "0001.0010", so 1.10 is newer. A
    // longer version wins over its own beginning: "1.2" is not at least "1.2.0".
    return withPaddedNumbers(*a, width) >= withPaddedNumbers(*b, width);
}

std::optional<fs::path> diskImageVolume(const fs::path& path, const VolumeRoots& volumeRoots) {
    for (const fs::path& root : volumeRoots) {
        // For "/media/Disk/Quellio.app" and the root "/media" this is "Disk/Quellio.app", which
        // gives "/media/Disk". The root itself yields "." and a path outside it starts with "..",
        // so neither counts.
        const fs::path below = path.lexically_normal().lexically_relative(root);
        if (!below.empty() && *below.begin() != "." && *below.begin() != "..") return root / *below.begin();
    }
    return std::nullopt;
}

fs::path destinationURL(const std::string& bundleName, const fs::path& applicationsDirectory) {
    return applicationsDirectory / bundleName;
}

// The detail is trimmed, cut to kMaxDetailCharacters and put in brackets; an empty one leaves the
// sentence without brackets.
std::string explanation(const MoveToApplicationsFallback& fallback) {
    switch (fallback.reason) {
        case Reason::copyFailed:
            return "Quellio could not copy itself into your Applications folder" + parenthesised(fallback.detail) +
                   ". Your old copy, if any, is untouched.";
        case Reason::oldCopyLeftInTrash:
            return "Quellio could not finish moving itself" + parenthesised(fallback.detail) +
                   ", and could not put your old copy back. Your old copy is in the Trash. Drag it back into your "
                   "Applications folder.";
        case Reason::sourceMissing: return "Quellio could not find its own files to copy.";
        case Reason::alreadyInApplications:
            return "Quellio is already in your Applications folder, but macOS opened it from a temporary location. "
                   "Open it from the Applications folder in Finder.";
        case Reason::existingCopyRunning:
            return "An older Quellio in your Applications folder is running. Quit it, then move this one in.";
        case Reason::notWritable:
            return "Your account cannot add apps to the Applications folder. Drag Quellio there while signed in as an "
                   "administrator.";
        case Reason::relaunchFailed:
            return "Quellio is now in your Applications folder, but macOS would not open it. Open it from there.";
    }
    return {};
}

}  // namespace MoveToApplications
}  // namespace quellio
