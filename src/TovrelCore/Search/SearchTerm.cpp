#include "TovrelCore/Search/SearchTerm.h"

#include <algorithm>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Search/CharacterBoundaries.h"

namespace quellio {

std::string foldedForSearch(std::string_view text) {
    return text::isAscii(text) ? text::asciiLowercased(text) : text::nfc(text::lowercased(text));
}

SearchTerm::SearchTerm(std::string_view word) : folded_(foldedForSearch(word)) {
    fingerprint_.add(folded_);
}

bool SearchTerm::isFoundIn(std::string_view foldedText) const {
    CharacterBoundaries boundaries(foldedText);
    for (std::size_t at = 0; (at = text::findBytes(foldedText, folded_, at)) != std::string_view::npos;) {
        const std::size_t start = boundaries.atOrAfter(at);
        if (start == at && boundaries.isBoundary(at + folded_.size())) return true;
        at = std::max(start, at + 1);
    }
    return false;
}

}  // namespace quellio
