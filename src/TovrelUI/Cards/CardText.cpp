/*
 * Lays out and paints the texts of a card with the matches of the search marked. A text is cut to
 * its visible head before it is searched and converted, so matches and layout refer to the same
 * shortened text. `paintHighlighted` either reuses a remembered layout and paints the matches
 * behind it, or builds a new layout with the matches among its spans.
 */
#include "TovrelUI/Cards/CardText.h"

#include <algorithm>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/TextSpans.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio::CardText {
namespace {

constexpr std::size_t kVisibleBytes = 4096;
constexpr qreal kBadgePadding = 11;
constexpr qreal kBadgeCornerRadius = 5;

/// Whether nothing in the text runs from right to left, so that a span of it lies on each line in one piece.
bool runsLeftToRight(const QString& text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t point = text[index].unicode();
        // A character outside the basic plane takes two code units, and neither half tells its
        // direction. The extra step keeps the second half from being looked up again.
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        // Embeddings, overrides and isolates count too, since they reorder what they enclose. A
        // first-strong isolate may pass, because the letter that would turn it to the right is
        // caught itself.
        switch (QChar::direction(point)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI: return false;
            default: break;
        }
    }
    return true;
}

std::vector<TextSpan> matchesIn(std::string_view text, const ClipCardConfiguration& config) {
    return TextSpans::searchMatches(text, config.searchHighlightQuery, config.isDark, config.accessibilityOptions);
}

}  // namespace

std::string_view visibleHead(std::string_view text) {
    return text::bytePrefix(text, kVisibleBytes);
}

QColor primaryColor(const ClipCardConfiguration& config) {
    return TovrelTokens::Card::primaryTextColor(config.isDark);
}

QColor mutedColor(const ClipCardConfiguration& config) {
    return TovrelTokens::Card::mutedTextColor(config.isDark, config.isHighContrast());
}

TextAlignment leading(const ClipCardConfiguration& config) {
    return config.isRTL ? TextAlignment::right : TextAlignment::left;
}

TextLayout highlighted(std::string_view text, const TextAttributes& attributes, QSizeF box,
                       const ClipCardConfiguration& config, std::vector<TextSpan> spans) {
    text = visibleHead(text);
    const auto matches = matchesIn(text, config);
    spans.insert(spans.end(), matches.begin(), matches.end());
    return {toQt(text), attributes, box, spans};
}

void paintHighlighted(QPainter& painter, const QRectF& rect, std::string_view text, const TextAttributes& attributes,
                      const ClipCardConfiguration& config, std::vector<TextSpan> spans) {
    text = visibleHead(text);
    const QString shown = toQt(text);
    const std::vector<TextSpan> matches = matchesIn(text, config);
    // Such a match leaves the glyphs in the colour they have without it.
    const auto isBackgroundAlone = [&](const TextSpan& match) {
        return !match.isUnderlined && match.foreground.value_or(attributes.color) == attributes.color;
    };
    // The remembered layout is asked for by text, attributes and size, so a caller's own spans
    // rule it out. Matches also need text that runs left to right, or one of them could fall into
    // several pieces on a line. Without matches the direction does not matter and is not scanned.
    if (spans.empty() &&
        (matches.empty() || (std::ranges::all_of(matches, isBackgroundAlone) && runsLeftToRight(shown)))) {
        rememberedLayout(shown, attributes, rect.size()).paint(painter, rect.topLeft(), matches);
        return;
    }
    spans.insert(spans.end(), matches.begin(), matches.end());
    TextLayout(shown, attributes, rect.size(), spans).paint(painter, rect.topLeft());
}

qreal badgeWidth(const QString& label, const Font& font) {
    // The padding is that of both sides together: a label 30 wide gives 41.
    return textWidth(label, font) + kBadgePadding;
}

void drawBadge(QPainter& painter, const QRectF& rect, const QString& label, const Font& font, const QColor& color,
               const QColor& fill) {
    fillRounded(painter, rect, kBadgeCornerRadius, fill);
    drawVerticallyCenteredText(painter, rect, label,
                               {.font = font, .color = color, .alignment = TextAlignment::center});
}

}  // namespace quellio::CardText
