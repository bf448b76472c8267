#pragma once

#include <string_view>

#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Kit/TextLayout.h"

/// What the texts of a card's header, body and footer have in common.
namespace quellio::CardText {

/// Between the card's edge and the texts of its body and footer.
inline constexpr qreal kMargin = 12;
inline constexpr qreal kLineSpacing = 2;

/// More of a text than any card can show. Nothing beyond it is parsed, searched or converted.
std::string_view visibleHead(std::string_view text);

QColor primaryColor(const ClipCardConfiguration& config);
QColor mutedColor(const ClipCardConfiguration& config);
/// The side at which a line starts in the card's direction.
TextAlignment leading(const ClipCardConfiguration& config);

/// Sets a text with the matches of the search marked, over any other `spans`.
TextLayout highlighted(std::string_view text, const TextAttributes& attributes, QSizeF box,
                       const ClipCardConfiguration& config, std::vector<TextSpan> spans = {});
/// Paints it so. While the matches give the text no colour of its own, they are painted behind the layout that is kept
/// for the text without them, so that a keystroke of a search does not set every card's text again.
void paintHighlighted(QPainter& painter, const QRectF& rect, std::string_view text, const TextAttributes& attributes,
                      const ClipCardConfiguration& config, std::vector<TextSpan> spans = {});

/// The small key cap that shows a card's quick-paste keys.
qreal badgeWidth(const QString& label, const Font& font);
void drawBadge(QPainter& painter, const QRectF& rect, const QString& label, const Font& font, const QColor& color,
               const QColor& fill);

}  // namespace quellio::CardText
