#pragma once

#include <string_view>

namespace quellio {

/// How a delivery ended. The clips are on the pasteboard in every case.
enum class PasteDeliveryOutcome {
    /// The target is in front again, and the paste chord follows shortly.
    pastedDirectly,
    /// No direct paste was asked for, or there is no usable target.
    copiedToClipboard,
    /// A direct paste was asked for, but we may not press keys here.
    copiedOnlyMissingAccessibility,
};

constexpr std::string_view logLabel(PasteDeliveryOutcome outcome) {
    switch (outcome) {
        case PasteDeliveryOutcome::pastedDirectly: return "pastedDirectly";
        case PasteDeliveryOutcome::copiedToClipboard: return "copiedToClipboard";
        case PasteDeliveryOutcome::copiedOnlyMissingAccessibility: return "copiedOnlyMissingAccessibility";
    }
    return {};
}

/// What became of the paste chord of a `pastedDirectly` delivery. Unless the clipboard changed, the clips are still on
/// it.
enum class DirectPasteResult { posted, focusChanged, clipboardChanged, keyStrokeFailed };

}  // namespace quellio
