/*
 * Paints the header of a card by filling a row from both ends. The icon takes room at the leading
 * end, the selection mark and the timestamp at the trailing end, and the title gets the rest.
 * `Row` carries both positions from one step to the next, so the order of the calls decides the
 * order on the card, and the title has to come last. Regular and compact cards go through the same
 * steps with different sizes.
 */
#include "TovrelUI/Cards/CardHeader.h"

#include <QIcon>
#include <QPainter>

#include "TovrelCore/Presentation/RelativeTimeFormatter.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Icons/SourceAppIconCache.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio::CardHeader {
namespace {

constexpr qreal kSeparatorThickness = 0.75;
constexpr qreal kGap = 6;
constexpr qreal kIconCornerRadius = 3.5;
constexpr qreal kMarkSide = 14;
constexpr qreal kMarkGap = 5;
constexpr qreal kStampPadding = 2;
constexpr qreal kOneLineStampHeight = 13;
constexpr qreal kOneLineStampMaxWidth = 72;
constexpr qreal kTwoLineStampMaxWidth = 68;
constexpr qreal kLeastTitleWidth = 12;

struct Style {
    qreal iconSide;
    qreal titleSize;
    qreal oneLineStampSize;
    qreal timeSize;
    qreal dateSize;
    qreal dateOffset;
    qreal twoLineStampHeight;
};

constexpr Style kRegular{.iconSide = 15,
                         .titleSize = 12,
                         .oneLineStampSize = 10.5,
                         .timeSize = 9.5,
                         .dateSize = 8.5,
                         .dateOffset = 12,
                         .twoLineStampHeight = 22};
constexpr Style kCompact{.iconSide = 13,
                         .titleSize = 11.5,
                         .oneLineStampSize = 9.5,
                         .timeSize = 8.5,
                         .dateSize = 7.5,
                         .dateOffset = 10.5,
                         .twoLineStampHeight = 19.5};

/// The header, filled from both ends towards the title. Its arithmetic runs from left to right in either direction.
class Row {
public:
    Row(const CardMetrics& card, bool isRTL)
        : band_(card.header()), isRTL_(isRTL), trailing_(band_.width() - CardMetrics::kEdgeMargin) {}

    // The returned rectangle is already mirrored for a right-to-left card, while `leading_` goes
    // on counting from the left. The gap is charged with the item, so an item that is left out
    // costs no room at all.
    QRectF takeLeading(QSizeF size, qreal gap) {
        const QRectF rect = place(leading_, size);
        leading_ += size.width() + gap;
        return rect;
    }

    QRectF takeTrailing(QSizeF size, qreal gap) {
        const QRectF rect = place(trailing_ - size.width(), size);
        // With the row ending at 200, a mark 14 wide with a gap of 5 spans 186 to 200, and the
        // timestamp then ends at 181.
        trailing_ -= size.width() + gap;
        return rect;
    }

    QRectF rest(qreal height) const {
        // The two ends can meet or cross on a narrow card; the minimum keeps the width from
        // reaching zero or below.
        return place(leading_, {std::max(trailing_ - leading_, kLeastTitleWidth), height});
    }

private:
    QRectF place(qreal x, QSizeF size) const {
        // Each item is centred in the band by its own height, so items of different heights share
        // one middle line.
        return mirrored({{x, centeredTop(band_, size.height())}, size}, band_.width(), isRTL_);
    }

    // Has to stay declared before `trailing_`: members are initialised in the order of their
    // declaration, and `trailing_` starts from this band's width.
    QRectF band_;
    bool isRTL_;
    qreal leading_ = CardMetrics::kEdgeMargin;
    qreal trailing_;
};

void paintSourceIcon(QPainter& painter, Row& row, const ClipCardConfiguration& config, const Style& style) {
    const QIcon icon = SourceAppIconCache::icon(config.item->sourceAppBundleID, config.item->sourceAppName);
    // Larger than needed and then averaged, since themes draw their icons at a few sizes only.
    const int sourceSide = SourceAppIconCache::kIconSize * 2;
    // The device pixel ratio of 1 makes the requested size count in plain pixels, whatever the
    // scale of the screen.
    const QImage image = icon.pixmap({sourceSide, sourceSide}, 1).toImage();
    // Returns before any room is taken, so without an icon the title moves up to the margin.
    if (image.isNull()) return;
    const QRectF rect = row.takeLeading({style.iconSide, style.iconSide}, kGap);
    drawRoundedImage(painter, rect, kIconCornerRadius, image);
    if (config.isDark) strokeRounded(painter, rect, kIconCornerRadius, white(0.16), 0.5);
}

void paintSelectionMark(QPainter& painter, Row& row, const ClipCardConfiguration& config) {
    // Takes its room before the timestamp does, so the mark is the outermost item and pushes the
    // stamp inwards.
    Symbol{"checkmark.circle.fill"}.paintFitted(painter, row.takeTrailing({kMarkSide, kMarkSide}, kMarkGap),
                                                SystemColors::accentFor(config.isDark));
}

void paintTimestamp(QPainter& painter, Row& row, const ClipCardConfiguration& config, const Style& style) {
    const CardHeaderTimestamp stamp = RelativeTimeFormatter::cardHeaderTimestamp(
        config.item->createdAt, config.referenceDate, Locale::current(), fromQt(TovrelL10n::justNow()));
    const QString primary = toQt(stamp.primary);
    // A stamp without a second part gets the larger font, as it has the height to itself. The text
    // is set against the outer side of its box, which is the left one on a right-to-left card.
    TextAttributes attributes{
        .font = Font::system(stamp.secondary ? style.timeSize : style.oneLineStampSize, FontWeight::medium),
        .color = CardText::mutedColor(config),
        .alignment = config.isRTL ? TextAlignment::left : TextAlignment::right,
        .lineBreak = LineBreak::clip};
    const qreal primaryWidth = textWidth(primary, attributes.font);
    if (!stamp.secondary) {
        const qreal width = std::min(primaryWidth + kStampPadding, kOneLineStampMaxWidth);
        drawText(painter, row.takeTrailing({width, kOneLineStampHeight}, kGap), primary, attributes);
        return;
    }

    const QString secondary = toQt(*stamp.secondary);
    const Font dateFont = Font::system(style.dateSize);
    // The wider line decides for both: a time 30 wide over a date 41 wide takes 41 + 2 = 43, and
    // 49 with the gap. The limit of 68 leaves room for the title.
    const qreal width =
        std::min(std::max(primaryWidth, textWidth(secondary, dateFont)) + kStampPadding, kTwoLineStampMaxWidth);
    const QRectF block = row.takeTrailing({width, style.twoLineStampHeight}, kGap);
    drawText(painter, block, primary, attributes);
    attributes.font = dateFont;
    // The date is fainter than the time, except in high contrast, where both keep the same colour.
    if (!config.isHighContrast()) attributes.color = withAlpha(attributes.color, 0.84);
    // The second line uses the same box moved down, by 12 on a regular card and 10.5 on a compact
    // one.
    drawText(painter, block.translated(0, style.dateOffset), secondary, attributes);
}

void paintTitle(QPainter& painter, const Row& row, const ClipCardConfiguration& config, const Style& style) {
    const ClipItem& clip = *config.item;
    const std::string title = SmartClipTitle::cardHeaderTitle(clip);
    // The header's title can differ from the display title, so the flag alone doesn't prove that a
    // file name is shown. A file name is cut in its middle, which keeps its extension in view;
    // other titles lose their end.
    const bool isFileName = clip.usesFilenameAsDisplayTitle() && title == clip.displayTitle();
    const TextAttributes attributes{.font = Font::system(style.titleSize, FontWeight::semibold),
                                    .color = CardText::primaryColor(config),
                                    .alignment = CardText::leading(config),
                                    .lineBreak = isFileName ? LineBreak::truncateMiddle : LineBreak::truncateTail};
    CardText::paintHighlighted(painter, row.rest(attributes.font.lineHeight()), title, attributes, config);
}

}  // namespace

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    const Style& style = config.isCompact ? kCompact : kRegular;
    // Starts its own thickness above the header's lower edge, so the line lies inside the header
    // and not on the body.
    fillHairline(painter, {0, card.headerHeight - kSeparatorThickness, card.size.width(), kSeparatorThickness},
                 TovrelTokens::Card::hairlineColor(config.isDark, config.isHighContrast()));
    Row row(card, config.isRTL);
    paintSourceIcon(painter, row, config, style);
    if (config.showsSelectionMark()) paintSelectionMark(painter, row, config);
    paintTimestamp(painter, row, config, style);
    paintTitle(painter, row, config, style);
}

}  // namespace quellio::CardHeader
