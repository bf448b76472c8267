/*
 * Makes plain and noisy images in memory and encodes them to bytes.
 */
#include "Support/TestImages.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace quellio {

QImage filledImage(QSize size, QColor color) {
    // Only a colour that is not fully opaque needs an alpha channel.
    QImage image(size, color.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage noiseImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run.
    QRandomGenerator random(1);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random.generate() | 0xFF000000);
    }
    return image;
}

Bytes encodedImage(const QImage& image, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    image.save(&buffer, format);
    return buffer.data().toStdString();
}

}  // namespace quellio
