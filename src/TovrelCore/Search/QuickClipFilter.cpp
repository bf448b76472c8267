/*
 * Gives a clip its one quick filter from its kind, looking into the content where the kind alone
 * does not decide, and names the filters by position. The test of a clip against a filter goes
 * through that same choice.
 */
#include "TovrelCore/Search/QuickClipFilter.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"

namespace quellio {

std::string_view rawValue(QuickClipFilter filter) {
    // Must keep the order of the enum, whose value is the index.
    constexpr std::array kRawValues{"link", "color", "code", "ocr", "image", "file", "text"};
    return kRawValues.at(static_cast<std::size_t>(filter));
}

std::string_view displayName(QuickClipFilter filter) {
    constexpr std::array kNames{"Link", "Color", "Code", "OCR", "Image", "File", "Text"};
    return kNames.at(static_cast<std::size_t>(filter));
}

QuickClipFilter quickFilterOfferedBy(const ClipItem& clip) {
    switch (clip.kind) {
        case ClipKind::link: return QuickClipFilter::link;
        case ClipKind::color: return QuickClipFilter::color;
        case ClipKind::file: return QuickClipFilter::file;
        case ClipKind::image:
            // Recognised text that is blank counts as none.
            return clip.ocrText && !text::isBlank(*clip.ocrText) ? QuickClipFilter::ocr : QuickClipFilter::image;
        case ClipKind::text:
        case ClipKind::richText: break;
    }
    // Plain and rich text both arrive here, and are told apart by content, not by kind.
    return CardTextPresentation::isSourceCode(clip.plainText) ? QuickClipFilter::code : QuickClipFilter::text;
}

bool matches(QuickClipFilter filter, const ClipItem& clip) {
    return matches(filter, quickFilterOfferedBy(clip));
}

}  // namespace quellio
