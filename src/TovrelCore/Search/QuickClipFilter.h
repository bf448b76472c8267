#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quellio {

struct ClipItem;

enum class QuickClipFilter { link, color, code, ocr, image, file, text };

/// In the order of the pill row.
inline constexpr std::array kAllQuickClipFilters{QuickClipFilter::link, QuickClipFilter::color, QuickClipFilter::code,
                                                 QuickClipFilter::ocr,  QuickClipFilter::image, QuickClipFilter::file,
                                                 QuickClipFilter::text};

std::string_view rawValue(QuickClipFilter filter);
std::string_view displayName(QuickClipFilter filter);

/// The one filter that a clip puts on offer: an image with recognised text offers `ocr`, not `image`.
QuickClipFilter quickFilterOfferedBy(const ClipItem& clip);

/// Whether `filter` keeps a clip that offers `offered`: its own filter does, and `image` keeps every image.
constexpr bool matches(QuickClipFilter filter, QuickClipFilter offered) {
    return filter == offered || (filter == QuickClipFilter::image && offered == QuickClipFilter::ocr);
}

bool matches(QuickClipFilter filter, const ClipItem& clip);

}  // namespace quellio
