#include "TovrelCore/Clips/PinboardColor.h"

#include <algorithm>

#include "TovrelCore/Base/RawValue.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"

namespace quellio {
namespace {

struct Swatch {
    std::string_view raw, display, hex;
};

constexpr Swatch kPalette[] = {
    {"indigo", "Indigo", "#4F46E5"},   {"coral", "Coral", "#EA580C"},       {"amber", "Amber", "#D97706"},
    {"emerald", "Emerald", "#059669"}, {"sky", "Sky", "#0284C7"},           {"violet", "Violet", "#7C3AED"},
    {"rose", "Rose", "#E11D48"},       {"graphite", "Graphite", "#475569"},
};
static_assert(std::size(kPalette) == kAllPinboardColors.size());

int squaredDistance(RGBColor a, RGBColor b) {
    const auto squared = [](int difference) { return difference * difference; };
    return squared(a.red - b.red) + squared(a.green - b.green) + squared(a.blue - b.blue);
}

}  // namespace

std::string_view rawValue(PinboardColor color) {
    return rowOf(kPalette, color).raw;
}

std::optional<PinboardColor> pinboardColorFromRawValue(std::string_view raw) {
    return caseWithRawValue(kAllPinboardColors, raw);
}

std::string_view displayName(PinboardColor color) {
    return rowOf(kPalette, color).display;
}

std::string_view hex(PinboardColor color) {
    return rowOf(kPalette, color).hex;
}

PinboardColor nearestPinboardColor(std::int64_t rgb24) {
    const auto byteAt = [rgb24](int shift) { return static_cast<int>((rgb24 >> shift) & 0xFF); };
    const RGBColor wanted{.red = byteAt(16), .green = byteAt(8), .blue = byteAt(0)};
    return std::ranges::min(kAllPinboardColors, {}, [wanted](PinboardColor color) {
        return squaredDistance(wanted, ColorCodeClassifier::rgbComponents(hex(color)).value());
    });
}

}  // namespace quellio
