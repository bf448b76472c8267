/*
 * Draws the tray icon once for each size a tray may ask for and hands the pixmaps over as one
 * QIcon. For each size the glyph is drawn as a bare shape, and its alpha then takes two colours
 * from the appearance: one for the halo, one for the glyph on top. The colours are fixed at that
 * moment, so an icon must be made anew when the theme changes.
 */
#include "TovrelUI/Shell/StatusItemIcon.h"

#include <QPainter>

#include "TovrelServices/Icons/AppIconFactory.h"
#include "TovrelUI/Kit/Symbol.h"

namespace quellio {
namespace {

/// The sizes that trays ask for, in pixels.
constexpr int kTraySizes[] = {16, 22, 24, 32, 48, 64};
/// The glyph leaves this share of the square for its halo.
constexpr qreal kGlyphShare = 0.82;
constexpr qreal kHaloOpacity = 0.9;

const QColor kLightGlyph(0xF5, 0xF5, 0xF7);
const QColor kDarkGlyph(0x1D, 0x1D, 0x1F);

/// The glyph alone, in black on nothing, `side` pixels square.
QImage glyph(std::optional<std::string_view> symbolName, int side) {
    if (symbolName) return Symbol{.name = std::string(*symbolName)}.bitmap(side, 1, Qt::black);
    return AppIconFactory::makeMenuBarIcon(side);
}

QImage tinted(QImage image, const QColor& color) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn keeps the alpha of the shape and replaces its colour, so soft edges survive and the
    // black it was drawn in does not show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QPixmap traySized(std::optional<std::string_view> symbolName, int size, const SystemAppearance& appearance) {
    // A 16 pixel icon gets a glyph of 13 (16 * 0.82 = 13.12, cut off) with its origin at (16 - 13)
    // / 2 = 1, which leaves room for the halo's one pixel on each side.
    const int side = std::max(1, static_cast<int>(size * kGlyphShare));
    const QImage shape = glyph(symbolName, side);
    const QColor color = appearance.isDark ? kLightGlyph : kDarkGlyph;
    const QColor haloColor = appearance.isDark ? kDarkGlyph : kLightGlyph;

    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QPoint origin((size - shape.width()) / 2, (size - shape.height()) / 2);
    painter.setOpacity(kHaloOpacity);
    const QImage halo = tinted(shape, haloColor);
    for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1), QPoint(-1, -1), QPoint(1, 1),
                                QPoint(1, -1), QPoint(-1, 1)}) {
        painter.drawImage(origin + offset, halo);
    }
    painter.setOpacity(1);
    painter.drawImage(origin, tinted(shape, color));
    painter.end();
    return QPixmap::fromImage(canvas);
}

}  // namespace

QIcon statusItemIcon(std::optional<std::string_view> symbolName, const SystemAppearance& appearance) {
    QIcon icon;
    for (const int size : kTraySizes) icon.addPixmap(traySized(symbolName, size, appearance));
    return icon;
}

}  // namespace quellio
