#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// The two files at the top of an application bundle that describe it; packaging/MakeBundle.cmake writes them.
namespace quellio::BundleContents {

/// The build number in "version.json", if there is one.
std::optional<std::string> version(const std::filesystem::path& bundle);

/// What is wrong when the bundle's files are not exactly those of "manifest.sha256". This shows that a copy is whole,
/// not who made it.
std::optional<std::string> firstManifestMismatch(const std::filesystem::path& bundle);

}  // namespace quellio::BundleContents
