/*
 * Derives the count label, code flags and snippet of a card from a clip's text. The label counts
 * the whole text, while the snippet and the source code test use a bounded head that starts at the
 * first line with visible content. `singleLinePreview` stands apart from this and is not used by
 * the constructor.
 */
#include "TovrelCore/Presentation/CardTextPresentation.h"

#include <algorithm>
#include <array>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

// The trailing space keeps "important" from matching "import ". Lines are not trimmed, so an
// indented keyword does not match.
constexpr std::array<std::string_view, 7> kLineStartKeywords{"import ", "const ", "struct ", "def ",
                                                             "python ", "git ",   "curl "};
// These count anywhere in the head, and one is enough.
constexpr std::array<std::string_view, 4> kCodeMarkers{"SELECT ", "&&", "func ", "{"};

/// From here on the count would round to a thousand thousands.
constexpr std::int64_t kFirstCountInMillions = 999'950;

bool startsWithKeyword(std::string_view line) {
    return std::ranges::any_of(kLineStartKeywords, [line](auto keyword) { return line.starts_with(keyword); });
}

/// The count in `unit`s, rounded to a tenth that is written only when it is not zero.
std::string countInUnits(std::int64_t count, std::int64_t unit, const Locale& locale) {
    // Rounds half up in whole numbers by counting half tenths: 12,350 in thousands gives 12350 /
    // 50 = 247, then (247 + 1) / 2 = 124 tenths, so 12.4.
    const std::int64_t tenths = (count / (unit / 20) + 1) / 2;
    return locale.formatDecimal(static_cast<double>(tenths) / 10, tenths % 10 == 0 ? 0 : 1);
}

}  // namespace

CardTextPresentation::CardTextPresentation(std::string_view plainText, const Locale& locale)
    : characterCountLabel(formatCharacterCount(static_cast<std::int64_t>(text::characterCount(plainText)), locale)) {
    const std::string_view body = trimLeadingBlankLines(plainText);
    // The cheap size test comes first, so long texts are not scanned for digits.
    const bool isNumericCode = plainText.size() <= kNumericCodeMaxUTF8Bytes && text::isAllNumbers(plainText);
    supportsSyntaxHighlighting = isSourceCode(body);
    looksLikeCode = supportsSyntaxHighlighting || isNumericCode;
    displaySnippet = text::boundedPrefix(body, kMaxDisplayCharacters);
}

bool CardTextPresentation::isSourceCode(std::string_view plainText) {
    const std::string_view head = text::boundedPrefix(trimLeadingBlankLines(plainText), kCodeDetectionPrefixLimit);
    const auto isInHead = [head](std::string_view marker) { return head.find(marker) != std::string_view::npos; };
    return std::ranges::any_of(kCodeMarkers, isInHead) ||
           std::ranges::any_of(text::split(head, '\n'), startsWithKeyword);
}

std::string CardTextPresentation::formatCharacterCount(std::int64_t count, const Locale& locale) {
    if (count == 1) return "1 char";
    // A negative count is shown as 0.
    if (count < 1000) return text::concat(std::max<std::int64_t>(count, 0), " chars");
    if (count < kCompactCountThreshold) return locale.formatInteger(count) + " chars";
    if (count < kFirstCountInMillions) return countInUnits(count, 1000, locale) + "K chars";
    return countInUnits(count, 1'000'000, locale) + "M chars";
}

// The start moves only past a newline, so the first visible line keeps its indentation: "\n  \n
// foo" becomes "  foo".
std::string_view CardTextPresentation::trimLeadingBlankLines(std::string_view text) {
    std::size_t lineStart = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t codePoint = text::nextCodePoint(text, offset);
        if (!text::isWhitespace(codePoint)) break;
        if (text::isNewline(codePoint)) lineStart = offset;
    }
    return text.substr(lineStart);
}

std::string CardTextPresentation::singleLinePreview(std::string_view text, std::int64_t maxCharacters) {
    std::string preview;
    for (std::int64_t room = maxCharacters; room > 0; --room) {
        const std::string_view rest = text::droppingWhile(text, text::isWhitespace);
        if (rest.empty()) break;
        const bool needsSpace = rest.size() < text.size() && !preview.empty();
        if (needsSpace) {
            // The space uses up room too, and is added only if a character can follow it: "a  b"
            // gives "a" for a limit of 2 and "a b" for 3.
            if (--room == 0) break;
            preview += ' ';
        }
        const std::string_view character = text::boundedPrefix(rest, 1);
        preview += character;
        text = rest.substr(character.size());
    }
    return preview;
}

}  // namespace quellio
