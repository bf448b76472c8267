#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Presentation/StavelStripEntry.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"

namespace quellio {

/// Everything that the card strip shows at one moment.
struct StripSnapshot {
    /// Never null. The same pointer means the same list.
    std::shared_ptr<const StripEntries> entries;
    std::vector<Pinboard> pinboards{};
    /// None is the clipboard history.
    std::optional<Uuid> activePinboardID{};
    std::unordered_set<Uuid> selectedItemIDs{};
    std::optional<Uuid> primarySelectedID{};
    bool isCompact = false;
    /// As it is stored, such as "⌘".
    std::string quickPasteSymbol{};
    /// The "now" of the cards' relative times.
    Date referenceDate{};
    /// A clip that looks hovered wherever the pointer is.
    std::optional<Uuid> previewHoveredItemID{};
    bool isDark = false;
    bool reduceMotion = false;
    bool isRTL = false;
    std::string searchHighlightQuery{};
    AccessibilityDisplayOptions accessibilityOptions{};

    /// Whether the two differ at most in selection, hover, motion and "now". Costs the same however long the list is.
    /// A new "now" reaches the cards without a full commit: each card keeps what it shows while its time reads the
    /// same.
    bool hasSameLayoutInputs(const StripSnapshot& other) const {
        return entries == other.entries && pinboards == other.pinboards && activePinboardID == other.activePinboardID &&
               isCompact == other.isCompact && quickPasteSymbol == other.quickPasteSymbol && isDark == other.isDark &&
               isRTL == other.isRTL && searchHighlightQuery == other.searchHighlightQuery &&
               accessibilityOptions == other.accessibilityOptions;
    }
};

}  // namespace quellio
