#pragma once

#include <string_view>

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {

/// A new colour, link or text clip, by what the user typed, with this application as its source.
ClipItem clipFromTypedText(std::string_view typed);

/// Gives the clip an edited text: its rich forms go, and its kind and hash follow the new text.
void replaceTextOfClip(ClipItem& item, std::string_view typed);

}  // namespace quellio
