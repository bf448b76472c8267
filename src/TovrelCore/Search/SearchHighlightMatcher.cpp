/*
 * Splits the query into folded terms and looks for each in an unaccented copy of the text. Hits
 * are mapped back to byte offsets of the original, kept if they cover whole characters, then
 * sorted and merged. The UTF-16 form is derived from those byte ranges and relies on their order.
 */
#include "TovrelCore/Search/SearchHighlightMatcher.h"

#include <algorithm>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Search/CharacterBoundaries.h"
#include "TovrelCore/Search/SearchTerm.h"
#include "TovrelCore/Search/UnaccentedText.h"

namespace quellio::SearchHighlightMatcher {
namespace {

std::vector<ByteRange> occurrences(std::string_view original, const std::vector<std::string>& terms) {
    const UnaccentedText haystack(original);
    CharacterBoundaries boundaries(original);
    std::vector<ByteRange> ranges;
    for (const std::string& term : terms) {
        const std::string wanted = UnaccentedText(term).folded();
        // The limit on ranges is shared by all terms, so earlier terms use it up first. A term
        // that folds to nothing is skipped, as `at` would not move past an empty match.
        for (std::size_t at = 0; !wanted.empty() && ranges.size() < kMaxMatches;) {
            at = text::findBytes(haystack.folded(), wanted, at);
            if (at == std::string_view::npos) break;
            const auto begin = haystack.originalOffset(at);
            const auto end = haystack.originalOffset(at + wanted.size());
            const bool isWhole = begin && end && boundaries.isBoundary(*begin) && boundaries.isBoundary(*end);
            if (isWhole) ranges.push_back({*begin, *end});
            // A refused hit may overlap a good one, so the search resumes one byte further on.
            at += isWhole ? wanted.size() : 1;
        }
    }
    return ranges;
}

std::vector<ByteRange> merged(std::vector<ByteRange> ranges) {
    std::ranges::sort(ranges, {}, &ByteRange::begin);
    std::vector<ByteRange> result;
    for (const ByteRange& range : ranges) {
        // Ranges that merely touch are joined too: 0 to 3 and 3 to 5 become 0 to 5.
        if (result.empty() || range.begin > result.back().end) {
            result.push_back(range);
        } else {
            result.back().end = std::max(result.back().end, range.end);
        }
    }
    return result;
}

}  // namespace

std::vector<std::string> normalizedTerms(std::string_view query) {
    std::vector<std::string> terms;
    for (const std::string_view word : text::words(query)) {
        std::string term = foldedForSearch(word);
        if (std::ranges::find(terms, term) == terms.end()) terms.push_back(std::move(term));
        // The limit applies in typing order, before the sort by length.
        if (terms.size() == kMaxTerms) break;
    }
    // Longest first, so that it is the short words that go unmarked when a text has too many matches.
    std::ranges::sort(terms);
    // Being stable, this keeps words of equal length in alphabetical order: "to be note" gives
    // "note", "be", "to".
    std::ranges::stable_sort(terms, std::greater{}, text::characterCount);
    return terms;
}

std::vector<ByteRange> matchRanges(std::string_view text, std::string_view query) {
    const std::vector<std::string> terms = normalizedTerms(query);
    if (terms.empty()) return {};
    return merged(occurrences(text, terms));
}

std::vector<Utf16Range> nsRanges(std::string_view text, std::string_view query) {
    std::size_t bytesPassed = 0;
    int unitsPassed = 0;
    const auto advanceTo = [&](std::size_t offset) {
        // Measures just the stretch since the last offset, so offsets must not decrease. For "ab"
        // in "é ab", with a composed é, byte 3 becomes unit 2.
        unitsPassed += static_cast<int>(text::utf16Length(text.substr(bytesPassed, offset - bytesPassed)));
        bytesPassed = offset;
        return unitsPassed;
    };
    std::vector<Utf16Range> ranges;
    for (const ByteRange& range : matchRanges(text, query)) {
        const int location = advanceTo(range.begin);
        ranges.push_back({.location = location, .length = advanceTo(range.end) - location});
    }
    return ranges;
}

}  // namespace quellio::SearchHighlightMatcher
