/*
 * Paints the body of a link card: a capsule with a globe and the host, and below it the path with
 * an optional query or, when the link has no path headline, the address itself. `paint` cuts the
 * address to its visible head, parses it, draws the pill at a fixed offset from the body's top and
 * gives the rest of the body to the text. Regular and compact cards share this code and differ in
 * the `Style` they pick, except that a compact card leaves the query out.
 */
#include "TovrelUI/Cards/CardLinkBody.h"

#include <QPainter>

#include "TovrelCore/Presentation/LinkCardPresentation.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio::CardLinkBody {
namespace {

constexpr qreal kLeastPillWidth = 54;
constexpr qreal kGlobeInset = 7;
constexpr qreal kGlobeSide = 12;
constexpr qreal kHostInset = 24;
constexpr qreal kHostEndInset = 9;
constexpr qreal kHostPadding = 2;
constexpr qreal kQueryGap = 4;
constexpr qreal kQueryBottomInset = 8;
constexpr qreal kLeastQueryHeight = 14;
constexpr qreal kMaxQueryHeight = 28;

// What differs between the two card sizes. The text below starts `pillTop + pillHeight +
// gapBelowPill` under the body's top, which makes 44 on a regular card and 35 on a compact one.
struct Style {
    qreal pillTop;
    qreal pillHeight;
    Font host;
    qreal gapBelowPill;
    qreal bottomInset;
    Font path;
    int pathLines;
    Font address;
    int addressLines;
};

constexpr Style kRegular{.pillTop = 11,
                         .pillHeight = 24,
                         .host = Font::system(12, FontWeight::semibold),
                         .gapBelowPill = 9,
                         .bottomInset = 10,
                         .path = Font::system(12.5, FontWeight::medium),
                         .pathLines = 3,
                         .address = Font::monospaced(11.5),
                         .addressLines = 4};
constexpr Style kCompact{.pillTop = 8,
                         .pillHeight = 21,
                         .host = Font::system(11.5, FontWeight::semibold),
                         .gapBelowPill = 6,
                         .bottomInset = 6,
                         .path = Font::system(11.5, FontWeight::medium),
                         .pathLines = 2,
                         .address = Font::monospaced(11),
                         .addressLines = 2};

// High contrast does not rest on the denser tint alone: `paintHostPill` then strokes the capsule
// as well.
qreal pillFillAlpha(const ClipCardConfiguration& config) {
    if (config.isHighContrast()) return config.isDark ? 0.24 : 0.16;
    return config.isDark ? 0.14 : 0.085;
}

void paintHostPill(QPainter& painter, const ClipCardConfiguration& config, const QRectF& body, const Style& style,
                   const std::string& host) {
    const qreal wanted = kHostInset + textWidth(toQt(host), style.host) + kHostPadding + kHostEndInset;
    // The `min` is applied last, so the card's width wins over the least width: on a card 256 wide
    // the pill gets at most 256 - 24 = 232, however long the host is.
    const qreal width = std::min(std::max(wanted, kLeastPillWidth), body.width() - 2 * CardText::kMargin);
    const QRectF pill(CardText::kMargin, body.top() + style.pillTop, width, style.pillHeight);
    const QRectF globe(pill.left() + kGlobeInset, centeredTop(pill, kGlobeSide), kGlobeSide, kGlobeSide);
    // Takes the two insets off again but not `kHostPadding`, so a host 40 wide has a pill of 75
    // and a label of 42.
    const QRectF label(pill.left() + kHostInset, centeredTop(pill, style.host.lineHeight()),
                       width - kHostInset - kHostEndInset, style.host.lineHeight());
    // The rectangles are laid out from the left and turned round only here. Anything painted in
    // the pill has to pass through this, or it would stay on the wrong side of a right-to-left
    // card.
    const auto place = [&](const QRectF& rect) { return mirrored(rect, body.width(), config.isRTL); };

    const QColor accent = TovrelTokens::Card::linkAccentColor(config.isDark);
    fillRounded(painter, place(pill), kCapsule, withAlpha(accent, pillFillAlpha(config)));
    if (config.isHighContrast()) strokeRounded(painter, place(pill), kCapsule, withAlpha(accent, 0.65), 1);
    Symbol{.name = "globe", .weight = FontWeight::semibold}.paintFitted(painter, place(globe), accent);
    CardText::paintHighlighted(painter, place(label), host,
                               {.font = style.host, .color = accent, .alignment = CardText::leading(config)}, config);
}

void paintQuery(QPainter& painter, const ClipCardConfiguration& config, QRectF room, const std::string& query) {
    // Also catches a negative height, which arises when the path above has pushed the top past the
    // bottom.
    if (room.height() < kLeastQueryHeight) return;
    room.setHeight(std::min(room.height(), kMaxQueryHeight));
    const TextAttributes attributes{
        .font = Font::monospaced(10.5), .color = CardText::mutedColor(config), .lineBreak = LineBreak::characterWrap};
    CardText::paintHighlighted(painter, room, query, attributes, config);
}

}  // namespace

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    const Style& style = config.isCompact ? kCompact : kRegular;
    const ClipItem& clip = *config.item;
    // `address` is only a view, so both choices have to be strings that live in the clip, which
    // `config` holds.
    const std::string_view address = CardText::visibleHead(clip.urlString ? *clip.urlString : clip.plainText);
    const LinkCardPresentation link(address);
    const QRectF body = card.body();
    paintHostPill(painter, config, body, style, link.host);

    // `adjusted` adds to each edge, hence the negative right and bottom. The side margins are
    // equal, so the column needs no mirroring.
    QRectF column = body.adjusted(CardText::kMargin, style.pillTop + style.pillHeight + style.gapBelowPill,
                                  -CardText::kMargin, -style.bottomInset);
    if (link.pathHeadline.empty()) {
        const TextAttributes attributes{.font = style.address,
                                        .color = TovrelTokens::Card::secondaryTextColor(config.isDark),
                                        .lineBreak = LineBreak::characterWrap,
                                        .maxLines = style.addressLines};
        CardText::paintHighlighted(painter, column, address, attributes, config);
        return;
    }

    const TextAttributes attributes{.font = style.path,
                                    .color = CardText::primaryColor(config),
                                    .lineBreak = LineBreak::wordWrap,
                                    .maxLines = style.pathLines,
                                    .lineSpacing = CardText::kLineSpacing};
    // Laid out here rather than through `paintHighlighted`, because the query's place depends on
    // the height that the path really takes.
    const TextLayout path = CardText::highlighted(link.pathHeadline, attributes, column.size(), config);
    path.paint(painter, column.topLeft());
    if (config.isCompact || !link.queryDetail) return;
    // On a body 164 high, a path of 50 puts the top at 44 + 50 + 4 = 98 and the bottom at 156,
    // measured from the body's top. That leaves 58, of which `paintQuery` uses 28.
    column.setTop(column.top() + path.size().height() + kQueryGap);
    column.setBottom(body.bottom() - kQueryBottomInset);
    paintQuery(painter, config, column, *link.queryDetail);
}

}  // namespace quellio::CardLinkBody
