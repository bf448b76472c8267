#pragma once

#include <string>
#include <string_view>

/// Limits on text that the user types, in grapheme clusters.
namespace quellio::TovrelInputLimits {

inline constexpr int kMaxPinboardNameLength = 64;
inline constexpr int kMaxCustomTitleLength = 160;

/// The first `maxLength` characters of the text; a negative limit means none.
std::string clamp(std::string_view typed, int maxLength);

}  // namespace quellio::TovrelInputLimits
