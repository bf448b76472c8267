/*
 * Reads the text in an encoded image by decoding it, recognising its lines and joining them, and
 * draws the sample picture used to warm the engine up.
 */
#include "TovrelServices/Capture/ImageTextRecognition.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelPlatform/Recognition/TextRecognizer.h"

namespace quellio {
namespace {

constexpr QSize kWarmupSize(360, 96);
constexpr QPoint kWarmupBaseline(20, 64);
constexpr int kWarmupFontSize = 44;

}  // namespace

std::optional<std::string> recognizeTextNow(const Bytes& image, std::function<bool()> isCancelled) {
    const QImage pixels = decodeImageBytes(image);
    // An empty string and not `nullopt`: a repeat would fail on the same bytes.
    if (pixels.isNull()) return "";
    const auto lines = recognizeTextLines(pixels, std::move(isCancelled));
    if (!lines) return std::nullopt;
    // The lines are filtered with the picture's size in pixels at hand.
    return filterAndJoinOCRObservations(*lines, {pixels.width(), pixels.height()});
}

std::optional<Bytes> warmupImagePNG() {
    QImage image(kWarmupSize, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(kWarmupFontSize);

    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(kWarmupBaseline, QStringLiteral("Hello World"));
    // The painter has to finish with the image before it is encoded.
    painter.end();
    return encodePNG(image);
}

}  // namespace quellio
