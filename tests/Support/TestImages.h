#pragma once

#include <QImage>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

QImage filledImage(QSize size, QColor color = Qt::darkCyan);
/// Does not compress, so its PNG takes about three bytes for each pixel.
QImage noiseImage(QSize size);
/// In any format that Qt writes, such as "png" or "jpeg".
Bytes encodedImage(const QImage& image, const char* format = "png");

}  // namespace quellio
