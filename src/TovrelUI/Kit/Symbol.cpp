/*
 * Turns an icon's name into a tinted bitmap: the name is looked up in a table built at compile
 * time, its SVG is drawn in black, and the colour is laid over the result. `paint`, `paintFitted`
 * and `icon` differ only in how they choose the side and scale; all go through `bitmap`, which
 * renders on a cache miss. That cache is shared by all symbols.
 */
#include "TovrelUI/Kit/Symbol.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

struct Artwork {
    std::string_view name;
    // Scales the side that `side` works out for text; `paintFitted` and `icon` ignore it.
    qreal relativeSize;
    std::string_view svg;
};

constexpr Artwork kArtworks[] = {
#include "SymbolTable.inc"
};

constexpr qreal kGridSide = 16;  // of every icon, whose lines are one unit thick
constexpr qreal kSidePerPoint = 1.1;
constexpr int kIconSides[] = {16, 24, 32, 48, 64};
constexpr BitmapCache::Limits kCacheLimits{.count = 512, .bytes = 8 << 20};

const Artwork* findArtwork(std::string_view name) {
    const auto found = std::ranges::find(kArtworks, name, &Artwork::name);
    return found == std::end(kArtworks) ? nullptr : found;
}

/// The icons come in one weight; an outline around their lines makes the others.
qreal outlineWidth(const Artwork& artwork, FontWeight weight) {
    if (artwork.name.ends_with(".fill")) return 0;  // it would close up what is cut out of a filled shape
    switch (weight) {
        case FontWeight::regular: return 0.1;
        case FontWeight::medium: return 0.3;
        case FontWeight::semibold: return 0.5;
        case FontWeight::bold: return 0.9;
    }
    return 0;
}

QImage render(const Artwork& artwork, FontWeight weight, qreal side, qreal scale, const QColor& color) {
    const qreal outline = outlineWidth(artwork, weight);
    QByteArray svg(artwork.svg.data(), static_cast<qsizetype>(artwork.svg.size()));
    // Any opaque colour would do, since only the alpha survives the tinting below.
    svg.replace("currentColor", "black");
    if (outline > 0) {
        // Set on the root element, the stroke is inherited by shapes that set none of their own.
        svg.replace("<svg ", R"(<svg stroke="black" stroke-linejoin="round" stroke-width=")" +
                                 QByteArray::number(outline) + "\" ");
    }
    QSvgRenderer renderer(svg);
    // Negative insets widen the view so that outlines at the edge are not cut off: bold, at 0.9,
    // shows 16.9 units from -0.45.
    renderer.setViewBox(inset(QRectF(0, 0, kGridSide, kGridSide), -outline / 2, -outline / 2));

    QImage bitmap = makeBitmap({side, side}, scale);
    const QRectF bounds({}, bitmap.deviceIndependentSize());
    QPainter painter(&bitmap);
    renderer.render(&painter, bounds);
    // Keeps the alpha already drawn and replaces its colour; a translucent `color` thins it
    // further.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(bounds, color);
    return bitmap;
}

void paintCentered(QPainter& painter, QPointF center, const QImage& bitmap) {
    if (bitmap.isNull()) return;
    const qreal half = bitmap.deviceIndependentSize().width() / 2;
    drawBitmap(painter, center - QPointF(half, half), bitmap);
}

}  // namespace

qreal Symbol::side() const {
    const Artwork* artwork = findArtwork(name);
    return std::round(pointSize * kSidePerPoint * (artwork ? artwork->relativeSize : 1));
}

void Symbol::paint(QPainter& painter, const QRectF& rect, const QColor& color) const {
    // Even margins on both sides, or a symbol in a small round button looks off centre.
    const qreal scale = deviceScale(painter);
    // At scale 1, 13 points give a side of 14. A height of 24 leaves 10 spare pixels, 5 a side; 25
    // leaves 11, so the symbol grows to 15.
    const int spare = qRound(rect.height() * scale) - qRound(side() * scale);
    paintCentered(painter, rect.center(), bitmap(side() + (spare % 2 == 0 ? 0 : 1 / scale), scale, color));
}

void Symbol::paintFitted(QPainter& painter, const QRectF& rect, const QColor& color) const {
    paintCentered(painter, rect.center(), bitmap(std::min(rect.width(), rect.height()), deviceScale(painter), color));
}

QImage Symbol::bitmap(qreal side, qreal scale, const QColor& color) const {
    static BitmapCache cache(kCacheLimits);
    const Artwork* artwork = findArtwork(name);
    if (!artwork) return {};
    // The key must name everything that `render` depends on, or a bitmap of another weight or
    // colour would come back.
    return cache.findOrMake(bitmapKey(artwork, weight, side, scale, color.rgba()),
                            [&] { return render(*artwork, weight, side, scale, color); });
}

QIcon Symbol::icon(const QColor& color, const QColor& activeColor) const {
    QIcon icon;
    for (const int side : kIconSides) {
        // An unknown name gives null pixmaps, which QIcon ignores, so the icon stays empty.
        icon.addPixmap(QPixmap::fromImage(bitmap(side, 1, color)), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(bitmap(side, 1, activeColor)), QIcon::Active);
    }
    return icon;
}

}  // namespace quellio
