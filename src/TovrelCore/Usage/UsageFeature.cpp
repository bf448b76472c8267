/*
 * Turns a usage feature into its text name by using the enumeration's value as an index into a
 * table.
 */
#include "TovrelCore/Usage/UsageFeature.h"

#include <array>

namespace quellio {
namespace {

// In the order of the enumeration.
constexpr auto kRawValues =
    std::to_array<std::string_view>({"stavel_opened", "paste", "paste_plain_text", "quick_paste", "copy", "search",
                                     "quick_filter", "preview", "ocr_text_copied", "color_copied", "pin",
                                     "pinboard_created", "new_item", "edit_item", "paste_stack", "pause_capture"});
// Catches a missing or surplus name, but not two swapped ones, and holds only while `pauseCapture`
// is the last enumerator.
static_assert(kRawValues.size() == static_cast<std::size_t>(UsageFeature::pauseCapture) + 1);

}  // namespace

std::string_view rawValue(UsageFeature feature) {
    return kRawValues[static_cast<std::size_t>(feature)];
}

}  // namespace quellio
