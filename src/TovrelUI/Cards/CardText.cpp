#include "TovrelUI/Cards/CardText.h"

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
    const auto matches =
        TextSpans::searchMatches(text, config.searchHighlightQuery, config.isDark, config.accessibilityOptions);
    spans.insert(spans.end(), matches.begin(), matches.end());
    return {toQt(text), attributes, box, spans};
}

void drawHighlighted(QPainter& painter, const QRectF& rect, std::string_view text, const TextAttributes& attributes,
                     const ClipCardConfiguration& config) {
    highlighted(text, attributes, rect.size(), config).paint(painter, rect.topLeft());
}

qreal badgeWidth(const QString& label, const Font& font) {
    return textWidth(label, font) + kBadgePadding;
}

void drawBadge(QPainter& painter, const QRectF& rect, const QString& label, const Font& font, const QColor& color,
               const QColor& fill) {
    fillRounded(painter, rect, kBadgeCornerRadius, fill);
    drawVerticallyCenteredText(painter, rect, label,
                               {.font = font, .color = color, .alignment = TextAlignment::center});
}

}  // namespace quellio::CardText
