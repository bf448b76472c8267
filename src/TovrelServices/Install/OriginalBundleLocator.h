#pragma once

#include <filesystem>
#include <functional>
#include <optional>

/// Finds where a translocated bundle really lies.
namespace quellio::OriginalBundleLocator {

using Lookup = std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>;

/// This desktop keeps no record of where a bundle came from.
std::optional<std::filesystem::path> noOriginal(const std::filesystem::path& bundle);

/// The first answer of the two lookups that exists and is not itself translocated, else `bundle`.
std::filesystem::path resolve(const std::filesystem::path& bundle, const Lookup& translocatedOriginal = noOriginal,
                              const Lookup& mountSource = noOriginal);

}  // namespace quellio::OriginalBundleLocator
