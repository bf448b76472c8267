/*
 * Paints a fixed picture of a whiteboard, with two headings and three labelled boxes joined by
 * lines, and answers it as PNG bytes. The helpers share one painter and each sets the pen, brush
 * or font it needs, so what one leaves behind does not matter to the next. Their order is the
 * stacking order: dots lowest, then connectors, boxes and headings.
 */
#include <QBuffer>
#include <QPainter>

#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Icons/AppIconFactory.h"

namespace quellio::AppIconFactory {
namespace {

constexpr QSize kBoardSize{960, 600};
constexpr int kDotSpacing = 36;
constexpr QPoint kFirstDot{32, 25};
constexpr qreal kDotSize = 3;
constexpr qreal kLeftMargin = 64;
constexpr QRectF kFirstBox{kLeftMargin, 240, 230, 150};
// Measured from left edge to left edge: the boxes start at 64, 365 and 666, and the last ends at
// 896, which leaves the left margin's 64 on the right too.
constexpr qreal kBoxSpacing = 301;
constexpr qreal kBoxRadius = 18;
constexpr QMarginsF kLabelInsets{22, 42, 22, 42};
constexpr qreal kTitleBaseline = 100;
constexpr qreal kSubtitleBaseline = 149;

// Replaces the painter's pen as well as its font, so an outline has to be drawn before this or set
// its pen again.
void useText(QPainter& painter, int size, QFont::Weight weight, QColor color) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(size);
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(color);
}

void paintDotGrid(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.8F, 0.84F, 0.9F, 0.55F));
    // Columns run from 32 to 932 and rows from 25 to 565, which makes 26 by 16 dots.
    for (int x = kFirstDot.x(); x < kBoardSize.width(); x += kDotSpacing) {
        for (int y = kFirstDot.y(); y < kBoardSize.height(); y += kDotSpacing) {
            painter.drawEllipse(QRectF(x, y, kDotSize, kDotSize));
        }
    }
}

void paintConnectors(QPainter& painter) {
    // Spans the gap between two boxes at half their height: from 294 to 365 at y 315. The flat cap
    // adds nothing at the ends, and the second line is the same one moved by a column.
    const QLineF first(kFirstBox.right(), kFirstBox.center().y(), kFirstBox.left() + kBoxSpacing,
                       kFirstBox.center().y());
    painter.setPen(QPen(QColor::fromRgbF(0.35F, 0.4F, 0.52F, 0.7F), 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(first);
    painter.drawLine(first.translated(kBoxSpacing, 0));
}

void paintBox(QPainter& painter, int column, std::string_view label, QColor accent) {
    const QRectF box = kFirstBox.translated(column * kBoxSpacing, 0);
    painter.setPen(QPen(accent, 3));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    useText(painter, 24, QFont::DemiBold, QColor::fromRgbF(0.11F, 0.13F, 0.19F));
    // The picture is on screen, and what it shows is recognised into a clip's text: both use this desktop's words.
    painter.drawText(box.marginsRemoved(kLabelInsets), Qt::TextDontClip, QString::fromStdString(platformText(label)));
}

void paintHeadings(QPainter& painter) {
    useText(painter, 34, QFont::Bold, QColor::fromRgbF(0.09F, 0.11F, 0.18F));
    painter.drawText(QPointF(kLeftMargin, kTitleBaseline), "Q4 Architecture Review");
    useText(painter, 22, QFont::Medium, QColor::fromRgbF(0.33F, 0.38F, 0.47F));
    painter.drawText(QPointF(kLeftMargin, kSubtitleBaseline), "Latency Budget 16ms · Zero External Dependencies");
}

}  // namespace

std::optional<Bytes> makeSyntheticWhiteboardPNG() {
    QImage board(kBoardSize, QImage::Format_ARGB32_Premultiplied);
    if (board.isNull()) return std::nullopt;
    board.fill(QColor::fromRgbF(0.97F, 0.98F, 0.995F));

    QPainter painter(&board);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDotGrid(painter);
    paintConnectors(painter);
    paintBox(painter, 0, "NSPasteboard\nMonitor", QColor::fromRgbF(0.31F, 0.27F, 0.9F));
    paintBox(painter, 1, "SQLite WAL +\nVision OCR", QColor::fromRgbF(0.02F, 0.59F, 0.41F));
    paintBox(painter, 2, "Qt Stavel\n< 16ms Frame", QColor::fromRgbF(0.92F, 0.35F, 0.05F));
    paintHeadings(painter);
    // Painting has to be over before the image is encoded.
    painter.end();

    QBuffer png;
    // Saving opens the buffer itself. An encoding failure gives none, as does a failed allocation
    // above.
    if (!board.save(&png, "PNG")) return std::nullopt;
    return png.data().toStdString();
}

}  // namespace quellio::AppIconFactory
