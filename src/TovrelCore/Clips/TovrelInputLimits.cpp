#include "TovrelCore/Clips/TovrelInputLimits.h"

#include "TovrelCore/Base/Text.h"

namespace quellio::TovrelInputLimits {

std::string clamp(std::string_view typed, int maxLength) {
    if (maxLength < 0) return std::string(typed);
    return std::string(text::prefix(typed, static_cast<std::size_t>(maxLength)));
}

}  // namespace quellio::TovrelInputLimits
