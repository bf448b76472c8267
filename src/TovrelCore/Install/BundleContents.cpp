/*
 * Reads the build number of a bundle and compares its files with its manifest. The check loads the
 * manifest into a map, walks the bundle and takes each file it meets out of the map, so that the
 * entries left at the end are the missing files. It stops at the first difference and returns it
 * as text; no value means that everything matched.
 */
#include "TovrelCore/Install/BundleContents.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>

#include <map>

#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"

namespace quellio::BundleContents {
namespace {

namespace fs = std::filesystem;

constexpr char kManifestName[] = "manifest.sha256";

std::optional<Bytes> contentOf(const fs::path& path) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
    // named pipe.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return file ? file.readAll() : std::nullopt;
}

/// Digests by file name, from lines as sha256sum prints them.
std::map<std::string, std::string> parseManifest(std::string_view manifest) {
    constexpr std::string_view kSeparator = "  ";
    std::map<std::string, std::string> digests;
    for (const std::string_view line : text::split(manifest, '\n')) {
        // The first double space ends the digest, so a file name may contain further ones. Lines
        // without one are skipped.
        const std::size_t separator = line.find(kSeparator);
        if (separator != line.npos)
            digests.emplace(line.substr(separator + kSeparator.size()), line.substr(0, separator));
    }
    return digests;
}

}  // namespace

std::optional<std::string> version(const fs::path& bundle) {
    try {
        const Json document = parseJson(contentOf(bundle / "version.json").value_or(""));
        return JsonReader(document).optionalString("buildNumber");
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::string> firstManifestMismatch(const fs::path& bundle) {
    auto unseen = parseManifest(contentOf(bundle / kManifestName).value_or(""));
    // A manifest without one usable line ends up here too.
    if (unseen.empty()) return "the manifest is missing";

    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bundle)) {
        const std::string name = entry.path().lexically_relative(bundle);
        // symlink_status does not follow links, so a link to a folder is not passed over as a
        // folder: it must be listed, and then fails because contentOf will not open it.
        if (name == kManifestName || fs::is_directory(entry.symlink_status())) continue;
        // The name is relative to the bundle, with its subfolders, as the manifest must spell it.
        const auto listed = unseen.extract(name);
        if (!listed) return name + " is not in the manifest";
        const auto content = contentOf(entry.path());
        if (!content || sha256Hex(*content) != listed.mapped()) return name + " has been changed";
    }
    if (!unseen.empty()) return unseen.begin()->first + " is missing";
    return std::nullopt;
}

}  // namespace quellio::BundleContents
