#include "TovrelServices/Import/PasteImportImages.h"

#include "TovrelPlatform/Images/ImageCoding.h"

namespace quellio {

PastePinboardImporter::ImageDecoder pasteImportImageDecoder() {
    return [](std::string_view bytes, bool wantsPNG) -> std::optional<PastePinboardImporter::DecodedImage> {
        const QImage image = decodeImageBytes(bytes);
        if (image.isNull()) return std::nullopt;
        PastePinboardImporter::DecodedImage decoded{.size = {.width = image.width(), .height = image.height()}};
        if (wantsPNG) {
            decoded.png = encodePNG(image);
            if (!decoded.png) return std::nullopt;
        }
        return decoded;
    };
}

}  // namespace quellio
