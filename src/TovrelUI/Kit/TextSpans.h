#pragma once

#include <string_view>
#include <vector>

#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/TextLayout.h"

/// The colouring of a clip's text, wherever it is shown. Search matches go last, so that they win over syntax colours.
namespace quellio::TextSpans {

std::vector<TextSpan> syntaxColors(std::string_view code, bool isDark, const AccessibilityDisplayOptions& options);

std::vector<TextSpan> searchMatches(std::string_view text, std::string_view query, bool isDark,
                                    const AccessibilityDisplayOptions& options);

}  // namespace quellio::TextSpans
