/*
 * Draws a sheet of paper with a folded corner, three lines of writing and the extension as a
 * label. The shapes are laid out in canvas units, and one painter scale set at the start fits them
 * to the wanted side.
 */
#include "TovrelUI/Cards/DocumentIcon.h"

#include <QPainter>

#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

// The icon is designed on a square of this side.
constexpr qreal kCanvasSide = 100;
// Spans 15 to 85 across and 4 to 94 down.
constexpr QRectF kSheet(15, 4, 70, 90);
constexpr qreal kCornerRadius = 7;
constexpr qreal kFoldSide = 23;
constexpr qreal kTextInset = 12;
// Spans 18 to 82 across and 68 to 86 down, inside the sheet.
constexpr QRectF kLabel(kSheet.left() + 3, 68, kSheet.width() - 6, 18);
constexpr qsizetype kLongestLabel = 5;
constexpr QRgb kEdgeColor = 0xC3CBD9;
constexpr QRgb kShadeColor = 0xDDE3EC;

void paintSheet(QPainter& painter) {
    const QPointF creaseStart = kSheet.topRight() - QPointF(kFoldSide, 0);
    const QPointF creaseEnd = kSheet.topRight() + QPointF(0, kFoldSide);
    QPainterPath cutCorner;
    // The triangle (61, 3), (87, 3), (87, 29) reaches past the sheet so that no sliver of the
    // corner remains. Its long side lies on the crease's own line, which runs from (62, 4) to (85,
    // 27).
    cutCorner.addPolygon(
        {{creaseStart + QPointF(-1, -1), kSheet.topRight() + QPointF(2, -1), creaseEnd + QPointF(2, 2)}});
    const QPainterPath sheet = roundedPath(kSheet, kCornerRadius).subtracted(cutCorner);

    QLinearGradient paper(kSheet.topLeft(), kSheet.bottomLeft());
    paper.setColorAt(0, white());
    paper.setColorAt(1, QColor(0xEEF2F8));
    painter.setPen(QPen(QColor(kEdgeColor), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(paper);
    painter.drawPath(sheet);

    // The fold's inner corner, (62, 27). The curve rounds it from (62, 20) to (69, 27); the pen is
    // still the sheet's, so both outlines match.
    const QPointF tip(creaseStart.x(), creaseEnd.y());
    QPainterPath fold(creaseStart);
    fold.lineTo(tip - QPointF(0, kCornerRadius));
    fold.quadTo(tip, tip + QPointF(kCornerRadius, 0));
    fold.lineTo(creaseEnd);
    fold.closeSubpath();
    painter.setBrush(QColor(kShadeColor));
    painter.drawPath(fold);
}

void paintWriting(QPainter& painter) {
    constexpr qreal kFirstLineTop = 38;
    constexpr qreal kLinePitch = 9;
    constexpr qreal kLineThickness = 3.5;
    qreal top = kFirstLineTop;
    // The lines start at 38, 47 and 56. The full ones are 70 - 24 = 46 wide, the last 27.6, and it
    // ends at 59.5, above the label.
    for (const qreal share : {1.0, 1.0, 0.6}) {
        const QRectF line(kSheet.left() + kTextInset, top, (kSheet.width() - 2 * kTextInset) * share, kLineThickness);
        fillRounded(painter, line, kCapsule, QColor(kShadeColor));
        top += kLinePitch;
    }
}

}  // namespace

QImage renderDocumentIcon(const QString& extension, int side) {
    QImage icon = makeBitmap(QSizeF(side, side), 1);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 256 scales by 2.56; kCanvasSide is a qreal, so the division keeps its fraction.
    painter.scale(side / kCanvasSide, side / kCanvasSide);
    paintSheet(painter);
    paintWriting(painter);
    // A longer extension is left out, not cut short.
    if (extension.size() <= kLongestLabel) {
        drawVerticallyCenteredText(painter, kLabel, extension.toUpper(),
                                   {.font = Font::system(15, FontWeight::bold),
                                    .color = headerTint(ClipKind::file),
                                    .alignment = TextAlignment::center});
    }
    return icon;
}

}  // namespace quellio
