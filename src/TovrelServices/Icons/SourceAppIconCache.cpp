#include "TovrelServices/Icons/SourceAppIconCache.h"

#include <unordered_map>

#include <QCoreApplication>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Applications/ApplicationIcon.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"

namespace quellio::SourceAppIconCache {
namespace {

std::unordered_map<std::string, QIcon> cache;

QIcon iconOf(const std::optional<ApplicationInfo>& application) {
    return application ? applicationIcon(*application) : QIcon();
}

/// Neither text ever becomes part of a path: both may come from an imported backup.
QIcon resolve(const std::string& bundleID, const std::string& appName) {
    QIcon found = iconOf(installedApplications::withBundleID(bundleID));
    if (found.isNull()) found = iconOf(installedApplications::named(appName));
    if (found.isNull() && text::lowercased(appName) == "finder") found = iconOf(installedApplications::fileManager());
    return found;
}

}  // namespace

QIcon icon(const std::optional<std::string>& bundleID, const std::string& appName) {
    const std::string id = bundleID.value_or("");
    const std::string key = id.empty() ? "name:" + text::lowercased(appName) : "id:" + id;
    if (const auto known = cache.find(key); known != cache.end()) return known->second;
    if (cache.empty()) qAddPostRoutine([] { cache.clear(); });  // pixmaps must not outlive the application
    return cache[key] = resolve(id, appName);
}

}  // namespace quellio::SourceAppIconCache
