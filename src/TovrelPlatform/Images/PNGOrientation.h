#pragma once

#include <string_view>

namespace quellio {

/// The Exif orientation of a PNG, which Qt's reader ignores: 2 to 8, or 1 for an upright image.
int pngOrientation(std::string_view png);

}  // namespace quellio
