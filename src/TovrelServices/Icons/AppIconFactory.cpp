/*
 * Draws the application icon and the menu bar glyph from vector shapes, and delivers them as
 * images, a scalable `QIcon`, PNG, SVG or a folder of PNG files. Two marks on grids of their own
 * feed one path builder. The icon's coloured layers are computed in one place, so the raster and
 * SVG forms cannot drift apart, and `render` is the shared way from a drawing function to an
 * image. A null image means failure until `makeAppIconPNG` turns it into an exception.
 */
#include "TovrelServices/Icons/AppIconFactory.h"

#include <algorithm>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>

namespace quellio {

AppIconFactoryError AppIconFactoryError::bitmapAllocationFailed(int size) {
    const std::string side = std::to_string(size);
    return AppIconFactoryError("Could not allocate " + side + "x" + side + " bitmap for app icon");
}

AppIconFactoryError AppIconFactoryError::pngEncodingFailed(const std::string& name) {
    return AppIconFactoryError("Could not encode PNG for " + name);
}

namespace AppIconFactory {
namespace {

/// The mark: half a sun above a bar, on a square grid with y growing downwards.
struct Mark {
    // The side of the square in the mark's own units; the other fields are measured in them.
    qreal grid;
    // The middle of the dome's flat lower side.
    QPointF domeCentre;
    qreal domeRadius;
    QRectF bar;
};

// In both marks the bar is as wide as the dome: here 240 to 760, in the glyph 2.8 to 15.2. A
// change to the radius has to be carried over to the bar by hand.
constexpr Mark kIconMark{.grid = 1000, .domeCentre = {500, 545}, .domeRadius = 260, .bar = {240, 615, 520, 102}};
constexpr Mark kGlyphMark{.grid = 18, .domeCentre = {9, 9.9}, .domeRadius = 6.2, .bar = {2.8, 11.5, 12.4, 2.8}};
// The empty share on each side, so the icon fills 84 percent of its square.
constexpr qreal kIconMarginShare = 0.08;
constexpr QColor kBackground{0x20, 0x25, 0x37};
constexpr QColor kDome{0xE0, 0x8A, 0x5A};
constexpr QColor kBar{0xFB, 0xF5, 0xEF};

struct IconsetFile {
    int pixels;
    const char* name;
};

// An "@2x" name holds twice the pixels it states, so 32, 256 and 512 each occur under two names.
constexpr IconsetFile kIconset[] = {
    {16, "icon_16x16.png"},    {32, "icon_16x16@2x.png"},     {32, "icon_32x32.png"},    {64, "icon_32x32@2x.png"},
    {128, "icon_128x128.png"}, {256, "icon_128x128@2x.png"},  {256, "icon_256x256.png"}, {512, "icon_256x256@2x.png"},
    {512, "icon_512x512.png"}, {1024, "icon_512x512@2x.png"},
};

/// A square with continuous corners: the top edge and its right corner, turned four times about the centre.
QPainterPath outline() {
    const qreal centre = kIconMark.grid / 2;
    QPainterPath path({318.2, 0});
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Qt applies these from right to left: the centre moves to the origin, the turn happens,
        // and it moves back. Each quarter ends where the next begins: (1000, 318.2) is the first
        // quarter's end and also the start (318.2, 0) turned by 90 degrees.
        const QTransform turn = QTransform().translate(centre, centre).rotate(90 * quarter).translate(-centre, -centre);
        const auto at = [&](qreal x, qreal y) { return turn.map(QPointF(x, y)); };
        path.lineTo(at(681.8, 0));
        path.cubicTo(at(790, 0), at(844.1, 0), at(902.3, 18.4));
        path.cubicTo(at(943.3, 33.3), at(966.7, 56.7), at(981.6, 97.7));
        path.cubicTo(at(1000, 155.9), at(1000, 210), at(1000, 318.2));
    }
    path.closeSubpath();
    return path;
}

struct MarkPaths {
    QPainterPath dome, bar;
};

MarkPaths markPaths(const Mark& mark) {
    const QPointF radius(mark.domeRadius, mark.domeRadius);
    MarkPaths paths{.dome = QPainterPath(mark.domeCentre), .bar = {}};
    // Angles run counter-clockwise from the right, so this is the upper half. `arcTo` first draws
    // a line from the centre to the right end, and filling closes the flat side from the left end.
    paths.dome.arcTo(QRectF(mark.domeCentre - radius, mark.domeCentre + radius), 0, 180);
    paths.bar.addRoundedRect(mark.bar, mark.bar.height() / 2, mark.bar.height() / 2);
    return paths;
}

struct Layer {
    QPainterPath path;
    QColor color;
};

/// The icon, `size` units square, from the bottom layer up: what every rendering of it draws.
std::array<Layer, 3> iconLayers(qreal size) {
    // For 512 the margin is 40.96 and a unit 0.43008, which puts the dome's centre, (500, 545), at
    // about (256, 275.35).
    const qreal margin = size * kIconMarginShare;
    const qreal unit = (size - 2 * margin) / kIconMark.grid;
    const QTransform toIcon = QTransform().translate(margin, margin).scale(unit, unit);
    const MarkPaths mark = markPaths(kIconMark);
    return {{{toIcon.map(outline()), kBackground}, {toIcon.map(mark.dome), kDome}, {toIcon.map(mark.bar), kBar}}};
}

void drawIcon(QPainter& painter, qreal size) {
    for (const auto& [path, color] : iconLayers(size)) painter.fillPath(path, color);
}

void drawGlyph(QPainter& painter, qreal size) {
    // The scale stays on the painter, which suits `render`, where each drawing gets a new one.
    painter.scale(size / kGlyphMark.grid, size / kGlyphMark.grid);
    const MarkPaths mark = markPaths(kGlyphMark);
    painter.fillPath(mark.dome, Qt::black);
    painter.fillPath(mark.bar, Qt::black);
}

/// A path in SVG's words. Qt's paths hold only moves, lines and cubic curves, whose control points follow them.
std::string svgPathData(const QPainterPath& path) {
    std::string data;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        // A curve is one element with the first control point and two data elements, giving "C1.00
        // 2.00 3.00 4.00 5.00 6.00". A later move first closes the subpath before it; the last one
        // is closed at the end.
        switch (element.type) {
            case QPainterPath::MoveToElement: data += index == 0 ? "M" : "ZM"; break;
            case QPainterPath::LineToElement: data += 'L'; break;
            case QPainterPath::CurveToElement: data += 'C'; break;
            case QPainterPath::CurveToDataElement: data += ' '; break;
        }
        // `%1` without `L` ignores the locale, so the decimal sign is a point, as SVG requires.
        data += QString("%1 %2").arg(element.x, 0, 'f', 2).arg(element.y, 0, 'f', 2).toStdString();
    }
    return data + 'Z';
}

/// A null image when there is no memory for it.
QImage render(qreal size, qreal scale, void (*draw)(QPainter&, qreal)) {
    // Rounds up so that a fractional size is not cut off: 18 at a scale of 1.25 is 22.5 and gives
    // 23 pixels.
    const int pixels = qCeil(size * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    // Lets the drawing functions work in `size` units whatever the scale; it must be set before
    // the painter is created.
    image.setDevicePixelRatio(scale);
    // A new image holds undefined pixels, and the drawings leave parts of it uncovered.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, size);
    painter.end();
    return image;
}

class DrawnIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The icon stays square and centred: in a 40 by 20 area it is 20 wide and starts at x 10.
        // The centre is taken from a `QRectF` because `QRect` rounds it to whole pixels.
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(QRectF(rect).center() - QPointF(side, side) / 2);
        painter->setRenderHint(QPainter::Antialiasing);
        drawIcon(*painter, side);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The pixmap is square, with the shorter side of the requested size.
        return QPixmap::fromImage(render(std::min(size.width(), size.height()), 1, drawIcon));
    }

    QIconEngine* clone() const override { return new DrawnIconEngine; }
    QString key() const override { return QStringLiteral("quellio.drawn"); }
};

void writeAtomically(const Bytes& bytes, const std::filesystem::path& path) {
    QSaveFile file(QFile::decodeName(path.c_str()));
    const auto size = static_cast<qint64>(bytes.size());
    // `QSaveFile` writes to a temporary file and replaces the target in `commit`, so a failure in
    // any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size || !file.commit()) {
        throw std::runtime_error(path.string() + ": " + file.errorString().toStdString());
    }
}

}  // namespace

QImage makeAppIcon(qreal size, qreal scale) {
    return render(size, scale, drawIcon);
}

QIcon makeApplicationIcon() {
    // The icon takes ownership of the engine.
    return QIcon(new DrawnIconEngine);
}

QImage makeMenuBarIcon(qreal size, qreal scale) {
    return render(size, scale, drawGlyph);
}

Bytes makeAppIconPNG(int size) {
    const QImage image = makeAppIcon(size);
    // A size of 0 also gives a null image and ends up here.
    if (image.isNull()) throw AppIconFactoryError::bitmapAllocationFailed(size);
    QBuffer png;
    if (!image.save(&png, "PNG")) {
        throw AppIconFactoryError::pngEncodingFailed(std::to_string(size) + "x" + std::to_string(size) + ".png");
    }
    return png.data().toStdString();
}

std::string makeAppIconSVG() {
    constexpr int kSize = 512;
    const std::string side = std::to_string(kSize);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side +
                      "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
    // The view box has the same side as the layers, so their coordinates are written unchanged.
    // `name()` gives the colour as "#202537" for the background.
    for (const auto& [path, color] : iconLayers(kSize)) {
        svg += "  <path fill=\"" + color.name().toStdString() + "\" d=\"" + svgPathData(path) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

void writeIconset(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    // Each file is replaced as a whole, but the set is not: an exception ends the loop, and the
    // files written before it stay.
    for (const auto& [pixels, name] : kIconset) writeAtomically(makeAppIconPNG(pixels), directory / name);
}

}  // namespace AppIconFactory
}  // namespace quellio
