#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quellio {

/// Where a chosen clip goes: into the application in front, or only onto the pasteboard.
enum class PasteDestination { activeApp, clipboardOnly };

inline constexpr std::array kAllPasteDestinations = {PasteDestination::activeApp, PasteDestination::clipboardOnly};

std::string_view rawValue(PasteDestination destination);
std::optional<PasteDestination> pasteDestinationFromRawValue(std::string_view raw);
std::string_view displayName(PasteDestination destination);

}  // namespace quellio
