#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/TextRange.h"

/// Finds the places to mark in a text while a search is active. Unlike the filter it ignores accents as well as case.
namespace quellio::SearchHighlightMatcher {

inline constexpr std::size_t kMaxTerms = 16;
inline constexpr std::size_t kMaxMatches = 64;

/// The distinct lower-cased words of the search text, longest first.
std::vector<std::string> normalizedTerms(std::string_view query);

/// Sorted ranges of whole characters that neither overlap nor touch.
std::vector<ByteRange> matchRanges(std::string_view text, std::string_view query);

/// The same ranges, counted as the views count.
std::vector<Utf16Range> nsRanges(std::string_view text, std::string_view query);

}  // namespace quellio::SearchHighlightMatcher
