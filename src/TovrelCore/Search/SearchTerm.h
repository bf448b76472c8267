#pragma once

#include <string>
#include <string_view>

#include "TovrelCore/Search/TextFingerprint.h"

namespace quellio {

/// The form in which the filter compares: lower case, with accents kept and composed.
std::string foldedForSearch(std::string_view text);

/// One typed word, prepared for being looked for in many clips.
class SearchTerm {
public:
    explicit SearchTerm(std::string_view word);

    const TextFingerprint& fingerprint() const { return fingerprint_; }
    /// A single letter of A to Z: a fingerprint holds it exactly, and in a text of ASCII alone it is a whole character.
    bool isOneAsciiLetter() const { return folded_.size() == 1 && folded_[0] >= 'a' && folded_[0] <= 'z'; }
    /// Whether the word occurs as whole characters: "e" is not in an "e" that carries an accent.
    bool isFoundIn(std::string_view foldedText) const;
    /// The same in a text that needs no folding but of A to Z, without folding it.
    bool isFoundIgnoringAsciiCaseIn(std::string_view text) const;

private:
    bool isFoundWith(std::string_view text, std::size_t (*find)(std::string_view, std::string_view, std::size_t)) const;

    std::string folded_;
    TextFingerprint fingerprint_;
};

}  // namespace quellio
