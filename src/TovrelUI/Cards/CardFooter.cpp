/*
 * Paints the bottom band of a regular card and tells callers how its room is shared out. `measure`
 * gives away room from the right edge, to the key cap first and the pinboard pill next, and the
 * metadata gets what is left. It counts from the footer's corner in left-to-right terms; `placed`
 * then turns a rectangle into its final place on the card. Painting, the key cap's place and the
 * hover bar's width all rest on this one layout, so they agree with each other.
 */
#include "TovrelUI/Cards/CardFooter.h"

#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio::CardFooter {
namespace {

constexpr Font kBadgeFont = Font::system(10, FontWeight::semibold);
constexpr Font kMetadataFont = Font::system(10.5, FontWeight::medium);
constexpr qreal kHairlineThickness = 0.5;
constexpr qreal kBadgeHeight = 18;
constexpr qreal kBadgeGap = 6;
constexpr qreal kPinboardNameInset = 7;
constexpr qreal kPinboardNamePadding = 2;
constexpr qreal kMaxPinboardNameWidth = 78;
constexpr qreal kLeastMetadataWidth = 10;
constexpr qreal kLeastHoverBarRoom = 76;

/// The footer's parts from left to right, measured from its top left corner.
struct Layout {
    std::optional<QRectF> pinboardPill;
    std::optional<QRectF> quickPasteBadge;
    qreal metadataEnd = 0;
};

Layout measure(const ClipCardConfiguration& config, QSizeF footer) {
    Layout layout{.metadataEnd = footer.width() - CardText::kMargin};
    // Puts a badge against the current end, then moves that end left by the badge and a gap. The
    // rectangle has to be built first, as it reads the old end: from 200, a badge 30 wide spans
    // 170 to 200 and leaves 164.
    const auto takeTrailing = [&](qreal width) {
        const QRectF rect(layout.metadataEnd - width, centeredTop({{0, 0}, footer}, kBadgeHeight), width, kBadgeHeight);
        layout.metadataEnd -= width + kBadgeGap;
        return rect;
    };
    if (const std::optional<qreal> keyWidth = quickPasteKeyWidth(config)) {
        layout.quickPasteBadge = takeTrailing(*keyWidth);
    }
    if (config.showPinboardBadgeInFooter && config.pinboard) {
        const qreal nameWidth = textWidth(toQt(config.pinboard->name), kBadgeFont) + kPinboardNamePadding;
        // The limit is on the name and not on the pill: a name 100 wide is held to 78, and the
        // pill becomes 78 + 14 = 92 wide.
        layout.pinboardPill = takeTrailing(std::min(nameWidth, kMaxPinboardNameWidth) + 2 * kPinboardNameInset);
    }
    return layout;
}

QColor bandColor(const ClipCardConfiguration& config) {
    // These colours have no transparency, unlike the black tints below, which let the card's
    // surface through.
    if (config.accessibilityOptions.prefersOpaqueSurfaces()) return QColor(config.isDark ? 0x141822 : 0xEEF2F8);
    return black(config.isDark ? 0.16 : 0.025);
}

QColor pillFill(const ClipCardConfiguration& config) {
    return config.isHighContrast() ? ink(config.isDark, 0.18, 0.12) : ink(config.isDark, 0.10, 0.06);
}

void paintBand(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    const QRectF footer = card.footer();
    painter.save();
    // The fill covers the whole card and the clip keeps just the footer of it, so the band's lower
    // corners follow the card's rounding while its top edge is straight. The clip is as tall as
    // the card and reaches past its bottom, so only its top edge cuts.
    painter.setClipRect(QRectF(snappedToPixels(painter, footer.topLeft()), card.size));
    fillRounded(painter, card.bounds(), card.cornerRadius, bandColor(config));
    painter.restore();
    fillHairline(painter, {footer.topLeft(), QSizeF(footer.width(), kHairlineThickness)},
                 TovrelTokens::Card::hairlineColor(config.isDark, config.isHighContrast()));
}

QRectF placed(const QRectF& rect, const ClipCardConfiguration& config, const CardMetrics& card) {
    const QRectF footer = card.footer();
    // Mirroring has to come before the move, as it works within the footer's width; afterwards it
    // would mirror the footer's own offset too.
    return mirrored(rect, footer.width(), config.isRTL).translated(footer.topLeft());
}

}  // namespace

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    paintBand(painter, config, card);
    const QRectF footer = card.footer();
    // The key cap's room is set aside here although the cap is painted elsewhere, so the pill and
    // the metadata stay clear of it.
    const Layout layout = measure(config, footer.size());
    const auto place = [&](const QRectF& rect) { return placed(rect, config, card); };
    const QColor color = CardText::mutedColor(config);
    if (layout.pinboardPill) {
        const QRectF pill = place(*layout.pinboardPill);
        fillRounded(painter, pill, kCapsule, withAlpha(viewColor(config.pinboard->color), config.isDark ? 0.18 : 0.11));
        drawVerticallyCenteredText(painter, inset(pill, kPinboardNameInset, 0), toQt(config.pinboard->name),
                                   {.font = kBadgeFont, .color = color, .alignment = TextAlignment::center});
    }
    const qreal metadataWidth = std::max(layout.metadataEnd - CardText::kMargin, kLeastMetadataWidth);
    drawVerticallyCenteredText(painter, place({CardText::kMargin, 0, metadataWidth, footer.height()}),
                               toQt(metadataText(config)),
                               {.font = kMetadataFont, .color = color, .alignment = CardText::leading(config)});
}

void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    if (const std::optional<QRectF> rect = quickPasteKeyRect(config, card)) {
        CardText::drawBadge(painter, *rect, toQt(*config.quickPasteLabel), kBadgeFont, CardText::mutedColor(config),
                            pillFill(config));
    }
}

std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, const CardMetrics& card) {
    if (config.isCompact || !config.quickPasteLabel) return std::nullopt;
    // The label was checked above, so `measure` has set the badge and it can be dereferenced.
    return placed(*measure(config, card.footer().size()).quickPasteBadge, config, card);
}

std::optional<qreal> quickPasteKeyWidth(const ClipCardConfiguration& config) {
    if (!config.quickPasteLabel) return std::nullopt;
    return CardText::badgeWidth(toQt(*config.quickPasteLabel), kBadgeFont);
}

std::optional<qreal> quickPasteKeyRoom(const ClipCardConfiguration& config, qreal cardWidth) {
    const std::optional<qreal> keyWidth = quickPasteKeyWidth(config);
    if (!keyWidth || config.isCompact) return std::nullopt;
    if (config.showPinboardBadgeInFooter && config.pinboard) return keyWidth;
    // With room to spare, a shorter box lays the metadata out as a longer one does.
    const qreal room = rightEdge(config, cardWidth) - CardText::kMargin;
    const qreal needed = textWidth(toQt(metadataText(config)), kMetadataFont);
    // The key cap's share is already gone from `room`, so text that fits with more than 1 to spare
    // would look the same without a cap. In a room of 120, text 118 wide gives no value, while
    // text 119 wide gives the key's width.
    return needed + 1 < room ? std::nullopt : keyWidth;
}

std::string metadataText(const ClipCardConfiguration& config) {
    const ClipItem& clip = *config.item;
    switch (clip.kind) {
        case ClipKind::text:
        case ClipKind::richText: return config.presentation().characterCountLabel;
        case ClipKind::link: return "Link";
        case ClipKind::image: return clip.imageSize ? clip.imageSize->label() : clip.metadataSummary();
        case ClipKind::file: return clip.metadataSummary();
        case ClipKind::color: return "Hex color";
    }
    // Reached only by a value that has no case above.
    return {};
}

qreal rightEdge(const ClipCardConfiguration& config, qreal cardWidth) {
    // The height passed here has no effect on the result, since `metadataEnd` depends on widths
    // alone.
    return measure(config, {cardWidth, kBadgeHeight}).metadataEnd;
}

HoverFooterBarMetrics hoverBarMetrics(const ClipCardConfiguration& config, qreal cardWidth) {
    const bool isDark = config.isDark;
    const QColor surface = TovrelTokens::Card::surfaceColor(isDark, true, config.accessibilityOptions);
    const QColor band = bandColor(config);
    // The background is the band flattened onto the card's surface: the band's colour at full
    // strength, mixed in by the band's own alpha. On a light card that is 2.5 percent of black; an
    // opaque band has alpha 1 and comes out as its own colour.
    return {.availableLeftWidth = std::max(rightEdge(config, cardWidth) - CardText::kMargin, kLeastHoverBarRoom),
            .opaqueBackground = blended(surface, withAlpha(band, 1), band.alphaF()),
            .foreground = CardText::mutedColor(config),
            .pillFill = pillFill(config),
            .pillHoverFill = config.isHighContrast() ? ink(isDark, 0.28, 0.20) : ink(isDark, 0.18, 0.11)};
}

}  // namespace quellio::CardFooter
