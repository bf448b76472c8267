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

/// The items as the single item that a selection holds, with every type under each of its names and in the encoding
/// that its readers expect.
PasteboardItem selectionOffer(const std::vector<PasteboardItem>& items);

}  // namespace quellio
