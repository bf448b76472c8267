/*
 * Draws the texts and hairlines of a burst tile into a bitmap; the surface, previews and border
 * are not part of it. Compactness picks one of two sets of measures, and expansion picks one of
 * two layouts: a fold handle stacked around the middle, or a summary with a title, an optional
 * detail line and an action band. Positions are in the units of the tile's size, and the scale
 * goes to the bitmap alone. Reading direction is handled while drawing, through the arrows and the
 * title's alignment.
 */
#include "TovrelUI/Cards/BurstTileFace.h"

#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio::BurstTileFace {
namespace {

constexpr qreal kLineThickness = 0.75;
constexpr qreal kMargin = 10;
constexpr qreal kHandleMargin = 6;
constexpr qreal kActionMargin = 8;
// Used on regular tiles, between the preview grid, which ends at 50 + 108 = 158, and the action
// band at 196.
constexpr qreal kDetailTop = 176;
constexpr Font kDetailFont = Font::system(10.5, FontWeight::medium);
// The lines of the fold handle, from the middle of the tile.
constexpr qreal kArrowOffset = -26;
constexpr qreal kFoldLabelOffset = -4;
constexpr qreal kShotCountOffset = 14;

// The measures that differ between regular and compact tiles. Both tops count from the tile's
// upper edge.
struct Style {
    qreal titleSize;
    qreal actionBandTop;
    qreal actionTop;
    qreal actionSize;
    qreal arrowSize;
    qreal foldLabelSize;
};

constexpr Style kRegular{
    .titleSize = 12, .actionBandTop = 196, .actionTop = 203, .actionSize = 11, .arrowSize = 16, .foldLabelSize = 12};
// The action band starts at 110, just under the compact preview grid, which ends at 36 + 70 = 106.
constexpr Style kCompact{.titleSize = 11.5,
                         .actionBandTop = 110,
                         .actionTop = 115,
                         .actionSize = 10.5,
                         .arrowSize = 14,
                         .foldLabelSize = 11};

// The colors of one painting pass, resolved once from the theme, contrast and hover state.
struct Palette {
    explicit Palette(const BurstTileConfiguration& config)
        : primary(TovrelTokens::Card::primaryTextColor(config.isDark)),
          muted(TovrelTokens::Card::mutedTextColor(config.isDark, config.accessibilityOptions.increaseContrast)),
          action(config.isHovered ? primary : TovrelTokens::Card::linkAccentColor(config.isDark)),
          hairline(TovrelTokens::Card::hairlineColor(config.isDark, config.accessibilityOptions.increaseContrast)) {}

    // Members are initialized in the order of declaration, and `action` copies `primary` on a
    // hovered tile, so `primary` must stay above it.
    QColor primary;
    QColor muted;
    QColor action;
    QColor hairline;
};

TextAttributes centered(const Font& font, const QColor& color) {
    return {.font = font, .color = color, .alignment = TextAlignment::center};
}

Font semibold(qreal size) {
    return Font::system(size, FontWeight::semibold);
}

// Gives the top and width of a text line and leaves the height at 0. With a margin of 10, a
// regular summary tile of 156 yields a width of 136; a handle of 86 with a margin of 6 yields 74.
QRectF lineAt(qreal top, qreal margin, const BurstTileConfiguration& config) {
    return {margin, top, config.size().width() - 2 * margin, 0};
}

void paintFoldHandle(QPainter& painter, const BurstTileConfiguration& config, const Style& style,
                     const Palette& colors) {
    // Rounded down so that the whole-number offsets give whole tops: a height of 141 has its
    // middle at 70 and lines at 44, 66 and 84.
    const qreal middle = std::floor(config.size().height() / 2);
    // Folding points back against the reading direction, the opposite of the arrow in the expand
    // action.
    drawText(painter, lineAt(middle + kArrowOffset, kHandleMargin, config), config.isRTL ? "→" : "←",
             centered(semibold(style.arrowSize), colors.action));
    drawText(painter, lineAt(middle + kFoldLabelOffset, kHandleMargin, config), TovrelL10n::burstFold(),
             centered(semibold(style.foldLabelSize), colors.primary));
    drawText(painter, lineAt(middle + kShotCountOffset, kHandleMargin, config),
             TovrelL10n::burstShotCount(config.burst.totalCount()), centered(kDetailFont, colors.muted));
}

void paintSummary(QPainter& painter, const BurstTileConfiguration& config, const Style& style, const Palette& colors) {
    const QRectF header = CardMetrics::of(config.isCompact).resized(config.size()).header();
    // Raised by its own thickness, so the line lies inside the header with its lower edge on the
    // header's bottom.
    fillHairline(painter, {0, header.bottom() - kLineThickness, header.width(), kLineThickness}, colors.hairline);
    const Font titleFont = semibold(style.titleSize);
    drawText(painter, lineAt(centeredTop(header, titleFont.lineHeight()), kMargin, config),
             TovrelL10n::burstMoreShots(config.burst.hiddenCount()),
             {.font = titleFont,
              .color = colors.primary,
              .alignment = config.isRTL ? TextAlignment::right : TextAlignment::left});
    // The compact layout has no room for this line: its action band already starts at 110.
    if (!config.isCompact) {
        drawText(painter, lineAt(kDetailTop, kMargin, config),
                 toQt(config.burst.groupLabel + " · " + config.spanText()), centered(kDetailFont, colors.muted));
    }

    fillHairline(painter, {0, style.actionBandTop, header.width(), kLineThickness}, colors.hairline);
    const QString action = config.isCompact ? TovrelL10n::burstExpandShort() : TovrelL10n::burstExpand();
    // The arrow points onward in the reading direction and sits on the far side of the words, so
    // both its glyph and its place in the string change.
    drawText(painter, lineAt(style.actionTop, kActionMargin, config), config.isRTL ? "← " + action : action + " →",
             centered(semibold(style.actionSize), colors.action));
}

}  // namespace

QImage render(const BurstTileConfiguration& config, qreal scale) {
    QImage face = makeBitmap(config.size(), scale);
    QPainter painter(&face);
    const Style& style = config.isCompact ? kCompact : kRegular;
    if (config.isExpanded) {
        paintFoldHandle(painter, config, style, Palette(config));
    } else {
        paintSummary(painter, config, style, Palette(config));
    }
    return face;
}

}  // namespace quellio::BurstTileFace
