#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Locale.h"

namespace quellio {

/// What the card of a text clip shows. Building one counts the characters of the whole text, so keep it.
struct CardTextPresentation {
    static constexpr std::size_t kMaxDisplayCharacters = 1000;
    static constexpr std::size_t kCodeDetectionPrefixLimit = 512;
    static constexpr std::size_t kNumericCodeMaxUTF8Bytes = 64;
    static constexpr std::int64_t kCompactCountThreshold = 10'000;

    std::string characterCountLabel;
    bool looksLikeCode = false;  ///< source code or a numeric code: drawn in a monospaced face
    bool supportsSyntaxHighlighting = false;
    std::string displaySnippet;

    CardTextPresentation() = default;
    CardTextPresentation(std::string_view plainText, const Locale& locale);

    /// The test behind `supportsSyntaxHighlighting`; it reads only the head of the text.
    static bool isSourceCode(std::string_view plainText);
    /// "1 char", "1,234 chars", "12.3K chars".
    static std::string formatCharacterCount(std::int64_t count, const Locale& locale);
    static std::string_view trimLeadingBlankLines(std::string_view text);
    /// The head of the text on one line, each run of white space as one space. No ellipsis is added.
    static std::string singleLinePreview(std::string_view text, std::int64_t maxCharacters);

    bool operator==(const CardTextPresentation&) const = default;
};

}  // namespace quellio
