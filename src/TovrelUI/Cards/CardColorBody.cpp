/*
 * Paints a colour clip as a rounded swatch filled with its own colour, with the code centred on it
 * and a border drawn last, over the edge. The code is picked in one place, so the fill, the text
 * and the choice between dark and light text agree on it. A code that can't be split into red,
 * green and blue still shows, in white and without the RGB line.
 */
#include "TovrelUI/Cards/CardColorBody.h"

#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/Colors.h"

namespace quellio::CardColorBody {
namespace {

constexpr qreal kTextInset = 8;
constexpr qreal kComponentsGap = 4;
constexpr qreal kComponentsHeight = 15;

std::string_view codeOf(const ClipItem& clip) {
    return CardText::visibleHead(clip.hexColor ? *clip.hexColor : clip.plainText);
}

void paintCode(QPainter& painter, const ClipCardConfiguration& config, const QRectF& swatch) {
    const std::string_view code = codeOf(*config.item);
    const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(code);
    const bool showsComponents = rgb && !config.isCompact;
    TextAttributes attributes{.font = Font::monospaced(config.isCompact ? 18 : 23, FontWeight::bold),
                              .color = usesDarkText(*config.item) ? black(0.88) : white(),
                              .alignment = TextAlignment::center};
    const qreal codeHeight = attributes.font.lineHeight();
    QRectF line = inset(swatch, kTextInset, 0);
    line.setTop(centeredTop(swatch, codeHeight + (showsComponents ? kComponentsGap + kComponentsHeight : 0)));
    drawText(painter, line, toQt(code), attributes);
    if (!showsComponents) return;

    attributes.font = Font::monospaced(11, FontWeight::medium);
    attributes.color = withAlpha(attributes.color, 0.86);
    drawText(painter, line.translated(0, codeHeight + kComponentsGap),
             toQt(text::concat("RGB(", rgb->red, ", ", rgb->green, ", ", rgb->blue, ")")), attributes);
}

}  // namespace

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    const QRectF swatch = card.picture();
    fillRounded(painter, swatch, card.pictureCornerRadius, colorFromHex(codeOf(*config.item)));
    paintCode(painter, config, swatch);
    const CardOutline::Border border = CardOutline::pictureBorder(config);
    strokeRounded(painter, swatch, card.pictureCornerRadius, border.color, border.width);
}

bool usesDarkText(const ClipItem& clip) {
    const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(codeOf(clip));
    // A code without components counts as not light, so its text is white.
    return rgb && rgb->prefersDarkForeground();
}

}  // namespace quellio::CardColorBody
