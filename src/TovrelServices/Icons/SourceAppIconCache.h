#pragma once

#include <optional>
#include <string>

#include <QIcon>

/// The icons of the applications that clips came from. Every answer, a miss included, is kept for the life of the
/// process. Main thread only.
namespace quellio::SourceAppIconCache {

/// The size in points at which the icon is meant to be drawn.
constexpr int kIconSize = 24;

/// By identifier, else by name; a null icon when neither finds one.
QIcon icon(const std::optional<std::string>& bundleID, const std::string& appName);

}  // namespace quellio::SourceAppIconCache
