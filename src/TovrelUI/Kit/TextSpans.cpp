/*
 * Colours a clip's text as spans that `TextLayout` can set: one function works from syntax tokens,
 * the other from search matches. Syntax spans carry only a foreground, while match spans carry a
 * foreground and a background, so a match appended after the syntax spans covers the token's
 * colour as well as marking its place.
 */
#include "TovrelUI/Kit/TextSpans.h"

#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"
#include "TovrelCore/Search/SearchHighlightMatcher.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio::TextSpans {
namespace {

namespace Card = TovrelTokens::Card;

QColor tokenColor(CodeTokenKind kind, bool isDark, bool highContrast) {
    switch (kind) {
        case CodeTokenKind::keyword: return QColor(isDark ? 0x60A5FA : 0x1D4ED8);
        case CodeTokenKind::typeIdentifier: return QColor(isDark ? 0xC084FC : 0x6D28D9);
        case CodeTokenKind::string: return QColor(isDark ? 0x34D399 : 0x047857);
        case CodeTokenKind::number: return QColor(isDark ? 0xFBBF24 : 0xB45309);
        case CodeTokenKind::flag: return QColor(isDark ? 0x38BDF8 : 0x0369A1);
        case CodeTokenKind::comment:
            // With high contrast, `mutedTextColor` would give the primary text colour; the
            // secondary one keeps comments distinct from it.
            return highContrast ? Card::secondaryTextColor(isDark) : Card::mutedTextColor(isDark, false);
    }
    return {};
}

}  // namespace

std::vector<TextSpan> syntaxColors(std::string_view code, bool isDark, const AccessibilityDisplayOptions& options) {
    std::vector<TextSpan> spans;
    for (const auto& [kind, range] : CodeSyntaxHighlighter::tokenize(code)) {
        spans.push_back({range.location, range.length, tokenColor(kind, isDark, options.increaseContrast)});
    }
    return spans;
}

std::vector<TextSpan> searchMatches(std::string_view text, std::string_view query, bool isDark,
                                    const AccessibilityDisplayOptions& options) {
    std::vector<TextSpan> spans;
    // An empty query gives no spans, and neither the accent nor the matcher is consulted.
    if (query.empty()) return spans;
    const QColor highlight = Card::highlightColor(SystemColors::accentFor(isDark), isDark, options.increaseContrast);
    for (const Utf16Range range : SearchHighlightMatcher::nsRanges(text, query)) {
        // The underline marks a match for readers who cannot rely on the highlight's colour.
        spans.push_back({.start = range.location,
                         .length = range.length,
                         .foreground = Card::primaryTextColor(isDark),
                         .background = highlight,
                         .isUnderlined = options.differentiateWithoutColor});
    }
    return spans;
}

}  // namespace quellio::TextSpans
