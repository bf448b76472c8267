/*
 * Builds a drag's data from the single offer that `selectionOffer` makes of the items, each
 * representation under its own type name.
 */
#include "TovrelPlatform/Pasteboard/PasteboardMimeData.h"

#include <QMimeData>

#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

namespace quellio {

std::unique_ptr<QMimeData> makeMimeData(const std::vector<PasteboardItem>& items) {
    const PasteboardItem offer = selectionOffer(items, OfferRoute::drag);
    auto mimeData = std::make_unique<QMimeData>();
    for (const auto& representation : offer.representations()) {
        // Qt derives these two from the plain text by itself.
        const std::string& type = representation.type;
        if (type == SelectionTarget::kUTF8String || type == SelectionTarget::kLatin1String) continue;
        // Providers run here, while the data is built, and not when a target asks. A type without
        // bytes is left out.
        if (const auto bytes = representation.resolve()) {
            mimeData->setData(QString::fromStdString(type), QByteArray::fromStdString(*bytes));
        }
    }
    return mimeData;
}

}  // namespace quellio
