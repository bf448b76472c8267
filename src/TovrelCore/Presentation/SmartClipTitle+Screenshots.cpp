#include <array>

#include "TovrelCore/Base/Pattern.h"
#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio::SmartClipTitle {
namespace {

struct NamePrefix {
    std::string_view text;
    ToolFamily family;
};

constexpr std::array<NamePrefix, 6> kNamePrefixes{{{"cleanshot", ToolFamily::cleanshot},
                                                   {"screenshot", ToolFamily::screenshot},
                                                   {"screenshot from", ToolFamily::screenshot},
                                                   {"screen shot", ToolFamily::screenshot},
                                                   {"img_", ToolFamily::img},
                                                   {"scr-", ToolFamily::screenshot}}};
constexpr std::string_view kSeparators = " -_.";
/// Longer than any file system lets a name be. The time patterns take seconds over megabytes.
constexpr std::size_t kLongestTimedName = 1024;

/// Whether the name is the prefix, one separator (which may be the prefix's own last character) and a number.
bool startsWithNumberedPrefix(std::string_view name, std::string_view prefix) {
    if (!text::equalsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) return false;
    const std::size_t separator = prefix.size() - (kSeparators.find(prefix.back()) == std::string_view::npos ? 0 : 1);
    return name.find_first_of(kSeparators, separator) == separator &&
           text::isNumber(text::firstCodePoint(name.substr(separator + 1)));
}

std::string_view fileName(std::string_view pathOrName) {
    return text::trimmed(text::lastPathComponent(pathOrName));
}

std::string_view labelOf(ToolFamily family) {
    if (family == ToolFamily::cleanshot) return "CleanShot";
    return family == ToolFamily::img ? "Photo" : "Screenshot";
}

/// The name without its extension and without a scale suffix such as "@2x".
std::string_view stemOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && !text::containsWhitespace(name.substr(dot))) name = name.substr(0, dot);
    return name.ends_with('x') || name.ends_with('X') ? name.substr(0, name.rfind('@')) : name;
}

std::optional<std::string> timeIn(std::string_view stem, ToolFamily family) {
    stem = text::bytePrefix(stem, kLongestTimedName);
    static const Pattern spelledTime(
        R"((?:^|\s|at\s+)(\d{1,2})[.:](\d{2})(?:[.:]\d{2})?(?:\s*(AM|PM|am|pm))?(?=$|\s))");
    // "2024-01-05 10-32-11" and "20240105_103211", as the desktop's screenshot tools write it.
    static const Pattern timestamp(R"((?<!\d)\d{4}-?\d{2}-?\d{2}[ _](\d{2})-?(\d{2})-?\d{2}(?!\d))");

    if (const auto time = spelledTime.firstMatch(stem)) {
        const std::string marker = time->group(3).empty() ? "" : " " + text::uppercased(time->group(3));
        return text::concat(time->group(1), ":", time->group(2), marker);
    }
    if (family != ToolFamily::screenshot) return std::nullopt;
    if (const auto time = timestamp.firstMatch(stem)) return text::concat(time->group(1), ":", time->group(2));
    return std::nullopt;
}

}  // namespace

std::optional<ToolFamily> screenshotToolFamily(std::string_view pathOrName) {
    const std::string_view name = fileName(pathOrName);
    for (const NamePrefix& prefix : kNamePrefixes) {
        if (startsWithNumberedPrefix(name, prefix.text)) return prefix.family;
    }
    return std::nullopt;
}

bool isGenericScreenshotFilename(std::string_view pathOrName) {
    return screenshotToolFamily(pathOrName).has_value();
}

std::optional<std::string> friendlyScreenshotTitle(std::string_view pathOrName) {
    const std::optional<ToolFamily> family = screenshotToolFamily(pathOrName);
    if (!family) return std::nullopt;
    const std::optional<std::string> time = timeIn(stemOf(fileName(pathOrName)), *family);
    return time ? text::concat(labelOf(*family), " · ", *time) : std::string(labelOf(*family));
}

}  // namespace quellio::SmartClipTitle
