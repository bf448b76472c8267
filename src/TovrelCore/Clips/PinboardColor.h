#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quellio {

enum class PinboardColor { indigo, coral, amber, emerald, sky, violet, rose, graphite };

/// In the order of the editor's swatches.
inline constexpr std::array kAllPinboardColors = {PinboardColor::indigo,  PinboardColor::coral,   PinboardColor::amber,
                                                  PinboardColor::emerald, PinboardColor::sky,     PinboardColor::violet,
                                                  PinboardColor::rose,    PinboardColor::graphite};

/// The name that the database and JSON hold.
std::string_view rawValue(PinboardColor color);
std::optional<PinboardColor> pinboardColorFromRawValue(std::string_view raw);

std::string_view displayName(PinboardColor color);
/// "#" and six upper-case hexadecimal digits.
std::string_view hex(PinboardColor color);

/// The palette colour closest to 0xRRGGBB; higher bits are ignored, and of two equally close the earlier wins.
PinboardColor nearestPinboardColor(std::int64_t rgb24);

}  // namespace quellio
