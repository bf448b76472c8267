#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio::SmartClipTitle {
namespace {

using Components = std::vector<std::string_view>;

constexpr std::array<std::string_view, 6> kKnownHomeFolders{"Desktop",  "Documents", "Downloads",
                                                            "Pictures", "Movies",    "Music"};
constexpr std::array<std::string_view, 4> kTemporaryRoots{"/var/folders/", "/private/var/folders/", "/tmp/",
                                                          "/private/tmp/"};
constexpr std::array<std::string_view, 2> kTemporaryMarkers{"/TemporaryItems", "/Caches/"};

bool isTemporary(std::string_view folder) {
    return folder == "/tmp" || folder == "/private/tmp" ||
           std::ranges::any_of(kTemporaryRoots, [folder](auto root) { return folder.starts_with(root); }) ||
           std::ranges::any_of(kTemporaryMarkers, [folder](auto marker) { return folder.find(marker) != folder.npos; });
}

std::string lastTwo(const Components& components) {
    return text::joined(std::span(components).last(std::min<std::size_t>(components.size(), 2)), "/");
}

std::string subtitleBelowHome(const Components& components) {
    if (components.empty()) return "Home";
    const bool isDeep = components.size() > 2;
    if (std::ranges::count(kKnownHomeFolders, components.front()) == 0) {
        return (isDeep ? "~/…/" : "~/") + lastTwo(components);
    }
    return isDeep ? text::concat(components.front(), " / … / ", components.back()) : text::joined(components, " · ");
}

}  // namespace

std::string humanDirectorySubtitle(std::string_view path, std::string_view homeDirectory) {
    const std::string_view folder = text::trimmed(text::parentPath(path));
    if (folder.empty()) return "/";
    if (isTemporary(folder)) return "Temporary Folder";

    if (homeDirectory.ends_with('/')) homeDirectory.remove_suffix(1);
    const bool isInHome =
        !homeDirectory.empty() && (folder == homeDirectory || folder.starts_with(text::concat(homeDirectory, "/")));
    if (isInHome) return subtitleBelowHome(text::pathComponents(folder.substr(homeDirectory.size())));
    return lastTwo(text::pathComponents(folder));
}

}  // namespace quellio::SmartClipTitle
