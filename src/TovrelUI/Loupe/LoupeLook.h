#pragma once

#include <string_view>
#include <vector>

#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

/// How the loupe is to be drawn for the desktop's present settings; the same for both of its columns.
struct LoupeLook {
    bool isDark = false;
    bool highContrast = false;
    bool diffNoColor = false;

    static LoupeLook current();
    bool operator==(const LoupeLook&) const = default;

    /// The loupe's one rule for marking search matches; nothing for an empty query.
    std::vector<TextSpan> searchHighlights(std::string_view text, std::string_view query) const;
};

}  // namespace quellio
