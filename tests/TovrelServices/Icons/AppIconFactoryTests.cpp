/*
 * Draws the application icon in its three forms, PNG bytes, a QIcon and an SVG, and checks the
 * same sample pixels in each, so the drawings cannot drift apart. It also checks the set of icon
 * files written to a folder.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelServices/Icons/AppIconFactory.h"

namespace quellio {
namespace {

// Expects a 1000 by 1000 image. From top to bottom the points hit the dome, the bar and the gap
// between them. The left edge of the square lies between x = 75 and x = 85, and the corners are
// fully transparent.
void expectDomeAboveBarOnARoundedSquare(const QImage& icon) {
    const std::pair<QPoint, QRgb> samples[] = {
        {{500, 340}, 0xFFE08A5A}, {{500, 640}, 0xFFFBF5EF}, {{500, 565}, 0xFF202537}, {{85, 500}, 0xFF202537},
        {{75, 500}, 0},           {{100, 100}, 0},          {{900, 900}, 0}};
    for (const auto& [point, color] : samples) EXPECT_EQ(icon.pixel(point), color) << point.x() << ", " << point.y();
}

TEST(AppIconFactory, DrawsTheDomeAboveTheBarOnARoundedSquare) {
    expectDomeAboveBarOnARoundedSquare(
        QImage::fromData(QByteArray::fromStdString(AppIconFactory::makeAppIconPNG(1000))));
}

TEST(AppIconFactory, TheApplicationIconIsDrawnAtTheSizeAskedFor) {
    const QIcon icon = AppIconFactory::makeApplicationIcon();
    expectDomeAboveBarOnARoundedSquare(icon.pixmap(QSize(1000, 1000)).toImage());
    // Small sizes must equal an icon drawn at that size, not a scaled copy of a larger one.
    for (const int side : {16, 48, 128}) {
        EXPECT_EQ(icon.pixmap(QSize(side, side)).toImage(), AppIconFactory::makeAppIcon(side)) << side;
    }
    // Taller than wide: the icon stays square and is centred, which leaves (1200 - 1000) / 2 = 100
    // rows above it, cut off again below.
    QImage painted(1000, 1200, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    icon.paint(&painter, painted.rect());
    painter.end();
    expectDomeAboveBarOnARoundedSquare(painted.copy(0, 100, 1000, 1000));
}

TEST(AppIconFactory, TheScalableIconIsTheSameDrawing) {
    QSvgRenderer svg(QByteArray::fromStdString(AppIconFactory::makeAppIconSVG()));
    ASSERT_TRUE(svg.isValid());
    QImage icon(1000, 1000, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    svg.render(&painter);
    painter.end();
    expectDomeAboveBarOnARoundedSquare(icon);
}

TEST(AppIconFactory, WritesTenFilesAndReplacesOldOnes) {
    const TemporaryFolder folder;
    const auto largest = writeFile(folder / "icons/icon_512x512@2x.png", "old");
    AppIconFactory::writeIconset(folder / "icons");

    // Still ten files, so the old one was replaced and not kept beside the new.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "icons"), {}), 10);
    // 512 points at double scale make 1024 pixels. The old text would not load as an image.
    EXPECT_EQ(QImage(largest.c_str()).size(), QSize(1024, 1024));
}

}  // namespace
}  // namespace quellio
