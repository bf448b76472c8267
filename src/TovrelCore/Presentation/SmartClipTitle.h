#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellio {
struct ClipItem;
}

/// Short human titles derived from a clip's fields, and the cleaning of recognised text. Pure functions.
namespace quellio::SmartClipTitle {

inline constexpr std::size_t kAccessibilityTextTitleLimit = 90;

/// The kinds of tool whose pictures are recognised by their file names.
enum class ToolFamily { cleanshot, screenshot, img };

std::optional<ToolFamily> screenshotToolFamily(std::string_view pathOrName);
bool isGenericScreenshotFilename(std::string_view pathOrName);
/// "Screenshot · 3:41 PM" for a name that a screenshot or camera tool made up.
std::optional<std::string> friendlyScreenshotTitle(std::string_view pathOrName);

/// The clip's display title, with a screenshot's file name made friendly.
std::string cardDisplayTitle(const ClipItem& clip);
/// The card's title when the clip has one of its own, else the name of its source application.
std::string cardHeaderTitle(const ClipItem& clip);
/// What a screen reader says for the card.
std::string accessibilityTitle(const ClipItem& clip);

/// The folder of a file in a few words: "Documents · Reports", "~/…/app/src".
std::string humanDirectorySubtitle(std::string_view path, std::string_view homeDirectory);

/// Recognised text without the menu-bar and status-bar lines at its head, and without empty lines.
std::string stripMenuBarNoise(std::string_view recognizedText);
bool isMenuBarLine(std::string_view line);
/// The first meaningful line of recognised text, cut to at most `maxLength` characters.
std::optional<std::string> headline(std::string_view recognizedText, std::int64_t maxLength);

}  // namespace quellio::SmartClipTitle
