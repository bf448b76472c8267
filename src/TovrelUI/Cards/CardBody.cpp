/*
 * Paints the body of a clip card according to the clip's kind. Text and rich text become a snippet
 * here, while links, files and colors go to painters of their own; an image clip gets a
 * placeholder when it names no picture file, and otherwise nothing. The quick-paste badge of
 * compact cards is a separate step, to be painted after the body if it is to lie on top. Its
 * painting and its reported rectangle share one calculation, so they agree.
 */
#include "TovrelUI/Cards/CardBody.h"

#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardColorBody.h"
#include "TovrelUI/Cards/CardFileBody.h"
#include "TovrelUI/Cards/CardLinkBody.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextSpans.h"

namespace quellio::CardBody {
namespace {

// Fonts and limits for a snippet. Code-like text uses `code`, and other text `prose`.
struct SnippetStyle {
    Font prose;
    Font code;
    qreal verticalInset;
    int maxLines;
};

constexpr SnippetStyle kRegular{
    .prose = Font::system(12.5), .code = Font::monospaced(11.5), .verticalInset = 10, .maxLines = 8};
// Half the lines of a regular card, in slightly smaller type.
constexpr SnippetStyle kCompact{
    .prose = Font::system(11.5), .code = Font::monospaced(11), .verticalInset = 8, .maxLines = 4};

void paintSnippet(QPainter& painter, const ClipCardConfiguration& config, const QRectF& body) {
    const SnippetStyle& style = config.isCompact ? kCompact : kRegular;
    // Taken once, so that the font choice, the syntax spans and the text all describe the same
    // snippet.
    const CardTextPresentation presentation = config.presentation();
    const TextAttributes attributes{.font = presentation.looksLikeCode ? style.code : style.prose,
                                    .color = CardText::primaryColor(config),
                                    .lineBreak = LineBreak::wordWrap,
                                    .maxLines = style.maxLines,
                                    .lineSpacing = CardText::kLineSpacing};
    // Stays empty for text that looks like code but has no highlighting; that text still gets the
    // monospaced font.
    std::vector<TextSpan> syntax;
    if (presentation.supportsSyntaxHighlighting) {
        syntax = TextSpans::syntaxColors(presentation.displaySnippet, config.isDark, config.accessibilityOptions);
    }
    // The spans were computed from `displaySnippet`, so that very string has to be drawn with
    // them.
    CardText::paintHighlighted(painter, inset(body, CardText::kMargin, style.verticalInset),
                               presentation.displaySnippet, attributes, config, std::move(syntax));
}

/// For an image clip that has no picture file. Its text only stands for the picture, as "Image (300 × 200)" does, so
/// the card says that the picture is gone instead.
void paintImagePlaceholder(QPainter& painter, const ClipCardConfiguration& config, const QRectF& body) {
    // The box ends 4 below the middle, since -24 + 28 = 4, and the caption starts at 8, which
    // leaves a gap of 4.
    constexpr QRectF kSymbolBox(-15, -24, 30, 28);  // from the middle of the body
    constexpr qreal kCaptionOffset = 8;
    constexpr qreal kCaptionHeight = 30;
    const QColor color =
        SystemColors::secondaryLabel({.isDark = config.isDark, .increaseContrast = config.isHighContrast()});
    // Centering a height of 0 gives the vertical middle itself.
    const qreal middle = centeredTop(body, 0);
    Symbol{"photo"}.paintFitted(painter, kSymbolBox.translated(body.center().x(), middle), color);
    // The left edge is the margin alone, without the body's own left edge, so the caption is
    // centered in a body that starts at x = 0.
    drawText(painter,
             {CardText::kMargin, middle + kCaptionOffset, body.width() - 2 * CardText::kMargin, kCaptionHeight},
             QStringLiteral("Picture not kept"),
             {.font = Font::system(11),
              .color = color,
              .alignment = TextAlignment::center,
              .lineBreak = LineBreak::wordWrap});
}

struct BadgeColors {
    QColor label;
    QColor fill;
};

// On a color clip the badge must stand out from the clip's own color, so the theme has no say
// there; elsewhere the theme decides.
BadgeColors quickPasteBadgeColors(const ClipCardConfiguration& config) {
    if (config.item->kind != ClipKind::color) {
        return config.isDark ? BadgeColors{white(0.7), black(0.45)} : BadgeColors{black(0.58), white(0.88)};
    }
    return CardColorBody::usesDarkText(*config.item) ? BadgeColors{black(0.75), black(0.1)}
                                                     : BadgeColors{white(0.92), white(0.2)};
}

constexpr Font kBadgeFont = Font::system(9.5, FontWeight::semibold);

// Needs a quick-paste label, which both public callers check for. The badge is as wide as its text
// requires, and its lower right corner is set in from the body's. For a body ending at (200, 150),
// a text clip's badge ends at (194, 144) and starts at y = 127.
QRectF quickPasteBadgeRect(const ClipCardConfiguration& config, const QRectF& body) {
    constexpr qreal kHeight = 17;
    const QPointF cornerOffset = config.item->kind == ClipKind::color ? QPointF(9, 8) : QPointF(6, 6);
    QRectF badge(0, 0, CardText::badgeWidth(toQt(*config.quickPasteLabel), kBadgeFont), kHeight);
    badge.moveBottomRight(body.bottomRight() - cornerOffset);
    // Placed as for left-to-right first and mirrored last, so the corner offsets above need no
    // second version.
    return mirrored(badge, body.width(), config.isRTL);
}

/// A compact card has no footer to show its quick-paste keys in.
void paintQuickPasteBadge(QPainter& painter, const ClipCardConfiguration& config, const QRectF& body) {
    const BadgeColors colors = quickPasteBadgeColors(config);
    CardText::drawBadge(painter, quickPasteBadgeRect(config, body), toQt(*config.quickPasteLabel), kBadgeFont,
                        colors.label, colors.fill);
}

}  // namespace

// The item must be set, as it is read without a check.
void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    switch (config.item->kind) {
        case ClipKind::text:
        case ClipKind::richText: paintSnippet(painter, config, card.body()); break;
        case ClipKind::link: CardLinkBody::paint(painter, config, card); break;
        case ClipKind::file: CardFileBody::paint(painter, config, card); break;
        case ClipKind::color: CardColorBody::paint(painter, config, card); break;
        case ClipKind::image:
            // An image clip with a file name leaves the body untouched here.
            if (!config.item->imageFilename) paintImagePlaceholder(painter, config, card.body());
            break;
    }
}

void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    if (config.isCompact && config.quickPasteLabel) paintQuickPasteBadge(painter, config, card.body());
}

std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, const CardMetrics& card) {
    // The same condition as in paintQuickPasteKey(). The two must change together, or a rectangle
    // would be reported for a badge that is not drawn.
    if (!config.isCompact || !config.quickPasteLabel) return std::nullopt;
    return quickPasteBadgeRect(config, card.body());
}

}  // namespace quellio::CardBody
