/*
 * Snapshots the desktop's dark, contrast and differentiate-without-colour settings as a plain
 * value that callers can compare with an earlier one, and passes those same settings on when the
 * matches of a search are marked.
 */
#include "TovrelUI/Loupe/LoupeLook.h"

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/TextSpans.h"

namespace quellio {

LoupeLook LoupeLook::current() {
    const SystemAppearance& appearance = SystemAppearance::current();
    return {.isDark = appearance.isDark,
            .highContrast = appearance.increaseContrast,
            .diffNoColor = appearance.differentiateWithoutColor};
}

std::vector<TextSpan> LoupeLook::searchHighlights(std::string_view text, std::string_view query) const {
    return TextSpans::searchMatches(text, query, isDark,
                                    {.increaseContrast = highContrast, .differentiateWithoutColor = diffNoColor});
}

}  // namespace quellio
