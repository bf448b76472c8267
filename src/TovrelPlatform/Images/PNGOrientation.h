#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quellio {

/// The Exif orientation of a PNG, which Qt's reader ignores: 2 to 8, or 1 for an upright image.
int pngOrientation(std::string_view png);

/// The same for a PNG that is read piece by piece: `read` gives the bytes at an offset, fewer past the end.
int pngOrientation(const std::function<std::string(std::size_t offset, std::size_t size)>& read);

}  // namespace quellio
