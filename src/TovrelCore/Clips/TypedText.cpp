#include "TovrelCore/Clips/TypedText.h"

#include "TovrelCore/Base/DeviceName.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"

namespace quellio {
namespace {

void classifyAsColorLinkOrText(ClipItem& item) {
    if (auto hex = ColorCodeClassifier::canonicalHex(item.plainText)) {
        item.kind = ClipKind::color;
        item.hexColor = std::move(hex);
    } else if (auto url = ColorCodeClassifier::looksLikeStandaloneURL(item.plainText)) {
        item.kind = ClipKind::link;
        item.urlString = std::move(url);
    } else {
        item.kind = ClipKind::text;
    }
}

void reclassify(ClipItem& item) {
    switch (item.kind) {
        case ClipKind::link:
            item.urlString.reset();
            classifyAsColorLinkOrText(item);
            break;
        case ClipKind::text:
        case ClipKind::richText: classifyAsColorLinkOrText(item); break;
        case ClipKind::color:
            item.hexColor = ColorCodeClassifier::canonicalHex(item.plainText);
            if (!item.hexColor) item.kind = ClipKind::text;
            break;
        case ClipKind::image:
        case ClipKind::file: break;
    }
}

}  // namespace

ClipItem clipFromTypedText(std::string_view typed) {
    ClipItem item{.id = Uuid::random(),
                  .sourceAppName = "Quellio",
                  .sourceAppBundleID = "app.quellio.Quellio",
                  .deviceName = localDeviceName()};
    replaceTextOfClip(item, typed);
    return item;
}

void replaceTextOfClip(ClipItem& item, std::string_view typed) {
    item.plainText = typed;
    item.rtfData.reset();
    item.htmlString.reset();
    reclassify(item);
    item.contentHash = item.computeHash();
}

}  // namespace quellio
