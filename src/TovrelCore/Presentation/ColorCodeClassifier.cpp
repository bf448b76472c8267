#include "TovrelCore/Presentation/ColorCodeClassifier.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio::ColorCodeClassifier {
namespace {

constexpr std::size_t kDigitCount = 6;

bool consistsOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> canonicalHex(std::string_view text) {
    std::string_view digits = text::trimmed(text);
    const bool hasHash = digits.starts_with('#');
    if (hasHash) digits.remove_prefix(1);
    if (digits.size() != kDigitCount || !consistsOf(digits, "0123456789ABCDEFabcdef")) return std::nullopt;
    if (!hasHash && consistsOf(digits, "0123456789")) return std::nullopt;
    return "#" + text::uppercased(digits);
}

std::optional<RGBColor> rgbComponents(std::string_view hex) {
    const std::optional<std::string> code = canonicalHex(hex);
    if (!code) return std::nullopt;
    const int value = std::stoi(code->substr(1), nullptr, 16);
    return RGBColor{.red = value >> 16, .green = (value >> 8) & 0xFF, .blue = value & 0xFF};
}

std::optional<std::string> looksLikeStandaloneURL(std::string_view text) {
    const std::string_view address = text::trimmed(text);
    if (text::containsWhitespace(address)) return std::nullopt;
    const std::optional<UrlParts> url = UrlParts::parse(address);
    if (!url || !url->isWeb() || !url->host || url->host->empty()) return std::nullopt;
    return std::string(address);
}

}  // namespace quellio::ColorCodeClassifier
