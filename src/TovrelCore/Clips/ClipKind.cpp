#include "TovrelCore/Clips/ClipKind.h"

#include "TovrelCore/Base/RawValue.h"

namespace quellio {
namespace {

struct KindNames {
    std::string_view raw, display, symbol;
};

constexpr KindNames kNames[] = {
    {"text", "Text", "doc.plaintext"}, {"richText", "Rich Text", "doc.richtext"},
    {"link", "Link", "link"},          {"image", "Image", "photo"},
    {"file", "File", "doc"},           {"color", "Color", "paintpalette"},
};
static_assert(std::size(kNames) == kAllClipKinds.size());

}  // namespace

std::string_view rawValue(ClipKind kind) {
    return rowOf(kNames, kind).raw;
}

std::optional<ClipKind> clipKindFromRawValue(std::string_view raw) {
    return caseWithRawValue(kAllClipKinds, raw);
}

std::string_view displayName(ClipKind kind) {
    return rowOf(kNames, kind).display;
}

std::string_view systemImage(ClipKind kind) {
    return rowOf(kNames, kind).symbol;
}

}  // namespace quellio
