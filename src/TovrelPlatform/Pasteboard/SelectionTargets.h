#pragma once

#include <vector>

#include "TovrelPlatform/Pasteboard/PasteboardItem.h"

namespace quellio {

/// The other names under which applications exchange the standard types.
namespace SelectionTarget {
inline constexpr char kUTF8String[] = "UTF8_STRING";
inline constexpr char kPlainText[] = "text/plain";
inline constexpr char kLatin1String[] = "STRING";
inline constexpr char kApplicationRTF[] = "application/rtf";
inline constexpr char kCopiedFiles[] = "x-special/gnome-copied-files";
inline constexpr char kPasswordManagerHint[] = "x-kde-passwordManagerHint";
}  // namespace SelectionTarget

/// Where an offer goes.
enum class OfferRoute {
    /// A selection, where files offer their paths as text too.
    selection,
    /// A drag, whose files a target opens or moves rather than writing their paths.
    drag,
};

/// The items as the single item that a selection holds, with every type under each of its names and in the encoding
/// that its readers expect.
PasteboardItem selectionOffer(const std::vector<PasteboardItem>& items, OfferRoute route = OfferRoute::selection);

}  // namespace quellio
