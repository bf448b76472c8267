#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Locale.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"

namespace quellio {

/// Everything that the look of one card depends on.
struct ClipCardConfiguration {
    /// Never null. A clip does not change, so the same pointer means the same content.
    ClipRef item;
    std::optional<Pinboard> pinboard{};
    bool showPinboardBadgeInFooter = false;
    /// As it is shown, such as "Ctrl+1".
    std::optional<std::string> quickPasteLabel{};
    bool isCompact = false;
    bool isSelected = false;
    bool isPrimary = false;
    bool showMultiSelectBadge = false;
    bool hasPinboards = false;
    bool isHovered = false;
    bool isDark = false;
    /// Of a text clip. When it is absent it is worked out while drawing, which reads the whole text.
    std::optional<CardTextPresentation> textPresentation{};
    Date referenceDate{};
    AccessibilityDisplayOptions accessibilityOptions{};
    bool isRTL = false;
    std::string searchHighlightQuery{};

    bool isHighContrast() const { return accessibilityOptions.increaseContrast; }

    /// `textPresentation`, or one made on the spot.
    CardTextPresentation presentation() const {
        return textPresentation ? *textPresentation : CardTextPresentation(item->plainText, Locale::current());
    }

    /// The check mark in the header is the only trace of the selection in a card's face.
    bool showsSelectionMark() const {
        return showMultiSelectBadge || (accessibilityOptions.differentiateWithoutColor && (isSelected || isPrimary));
    }

    bool operator==(const ClipCardConfiguration&) const = default;
};

}  // namespace quellio
