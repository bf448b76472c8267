#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A readable name for an ignored application's identifier when no such application is installed. Any thread.
namespace quellio::IgnoredApplicationDisplay {

/// The password managers that the list starts with, by identifier in any letter case.
std::optional<std::string> knownName(std::string_view bundleID);

/// "com.vendor.tool.desktop" is "Tool": the last segment that says more than "app" or "desktop", with a capital when
/// it had none. An identifier without segments is shown as it is.
std::string fallbackDisplayName(std::string_view bundleID);

}  // namespace quellio::IgnoredApplicationDisplay
