/*
 * Folds text for comparison and looks for a folded word in it, accepting a hit only if it starts
 * and ends on character boundaries.
 */
#include "TovrelCore/Search/SearchTerm.h"

#include <algorithm>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Search/CharacterBoundaries.h"

namespace quellio {

std::string foldedForSearch(std::string_view text) {
    // Composing turns "e" plus U+0301 into the same bytes as a single é.
    return text::isAscii(text) ? text::asciiLowercased(text) : text::nfc(text::lowercased(text));
}

SearchTerm::SearchTerm(std::string_view word) : folded_(foldedForSearch(word)) {
    fingerprint_.add(folded_);
}

bool SearchTerm::isFoundIn(std::string_view foldedText) const {
    return isFoundWith(foldedText, text::findBytes);
}

bool SearchTerm::isFoundIgnoringAsciiCaseIn(std::string_view text) const {
    return isFoundWith(text, text::findBytesIgnoringAsciiCase);
}

/// Letter case does not move the boundaries of characters, so they can be read in the text as it is.
bool SearchTerm::isFoundWith(std::string_view text,
                             std::size_t (*find)(std::string_view, std::string_view, std::size_t)) const {
    CharacterBoundaries boundaries(text);
    for (std::size_t at = 0; (at = find(text, folded_, at)) != std::string_view::npos;) {
        const std::size_t start = boundaries.atOrAfter(at);
        if (start == at && boundaries.isBoundary(at + folded_.size())) return true;
        // Resumes at the next boundary, and at least one byte on. For "x" in "x", U+0301, "x", the
        // hit at 0 fails at its end, and the one at 3 succeeds.
        at = std::max(start, at + 1);
    }
    return false;
}

}  // namespace quellio
