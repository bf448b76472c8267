#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio::SmartClipTitle {
namespace {

using Tokens = std::vector<std::string>;

template <typename... Words>
constexpr auto wordList(Words... words) {
    return std::array<std::string_view, sizeof...(Words)>{words...};
}

constexpr std::array kMenuBarSequences{wordList("file", "edit", "view"),   wordList("edit", "view", "window"),
                                       wordList("view", "window", "help"), wordList("file", "edit", "format"),
                                       wordList("edit", "format", "view"), wordList("shell", "edit", "view")};
constexpr auto kMenuWords = wordList("view", "window", "help", "history", "bookmarks", "profiles", "tools", "go",
                                     "format", "insert", "debug", "product", "navigate", "editor", "find", "source");
constexpr auto kSingleWordNoise =
    wordList("file", "edit", "view", "window", "help", "history", "bookmarks", "profiles", "format", "insert", "tools",
             "go", "back", "close", "cancel", "ok", "search", "menu", "ram", "ssd", "cpu", "wifi", "am", "pm");
/// The clock and the load figures. Both of the next two lists add to it.
constexpr auto kStatusWords =
    wordList("ram", "ssd", "cpu", "mb", "kb", "gb", "am", "pm", "mon", "tue", "wed", "thu", "fri", "sat", "sun", "jan",
             "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec");
constexpr auto kFurtherTelemetryWords = wordList("s", "window", "help", "file", "edit", "view");
constexpr auto kFurtherStatusBarWords = wordList("u", "mbs", "kbs");
constexpr auto kTelemetryAnchors = wordList("am", "pm", "ram", "ssd", "gb", "mb");

constexpr std::string_view kStatusBarCharacters = "0123456789.:/%";
constexpr std::u32string_view kDecorationCharacters = U"•·|—–->»«▪▫◆◇●○■□★☆✓✔✕✖⌘⌥⇧⌃↩⏎:,;/\\[](){} \t\n\r";
constexpr std::u32string_view kTruncationTrimCharacters = U" ,;:-—–·•";
constexpr std::string_view kHeadlineSeparator = " · ";

constexpr std::size_t kTelemetryNoisePercent = 70;
constexpr std::size_t kMenuBarSearchTokens = 18;
constexpr std::size_t kMinHeadlineAlphanumerics = 3;
constexpr std::size_t kMinCharactersBeforeSeparator = 14;
constexpr std::size_t kMinCharactersBeforeWordCut = 12;
/// Several screens of text. Titles are asked for at every drawing, and a headline further down would not be one.
constexpr std::size_t kHeadlineSearchBytes = 16 * 1024;

bool isIn(std::span<const std::string_view> list, std::string_view word) {
    return std::ranges::find(list, word) != list.end();
}

bool isPunctuationOrSpace(char32_t codePoint) {
    return !text::isAlphanumeric(codePoint);
}

std::string_view trimmedOfAny(std::string_view line, std::u32string_view characters) {
    return text::trimmedOf(line, [characters](char32_t c) { return characters.find(c) != characters.npos; });
}

std::vector<std::string_view> nonEmptyLines(std::string_view recognizedText) {
    auto lines = text::piecesBetween(recognizedText, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    for (std::string_view& line : lines) line = text::trimmedOfSpaces(line);
    std::erase(lines, "");
    return lines;
}

Tokens normalizedWordTokens(std::string_view line) {
    const std::string lowered = text::lowercased(line);
    const std::vector<std::string_view> pieces = text::piecesBetween(lowered, isPunctuationOrSpace);
    return {pieces.begin(), pieces.end()};
}

/// The position just behind the first menu-bar sequence among the tokens.
std::optional<std::size_t> endOfMenuBarSequence(std::span<const std::string> tokens) {
    for (const auto& sequence : kMenuBarSequences) {
        const auto found = std::search(tokens.begin(), tokens.end(), sequence.begin(), sequence.end());
        if (found != tokens.end()) return static_cast<std::size_t>(found - tokens.begin()) + sequence.size();
    }
    return std::nullopt;
}

bool looksLikeStatusBarTelemetry(const Tokens& tokens) {
    const auto isAnchor = [](std::string_view token) { return isIn(kTelemetryAnchors, token); };
    const auto isNoisy = [](std::string_view token) {
        return isIn(kStatusWords, token) || isIn(kFurtherTelemetryWords, token) || text::isAllNumbers(token);
    };
    if (std::ranges::none_of(tokens, isAnchor)) return false;
    const auto noisy = static_cast<std::size_t>(std::ranges::count_if(tokens, isNoisy));
    return noisy * 100 >= tokens.size() * kTelemetryNoisePercent;
}

bool isNoise(const Tokens& tokens) {
    return tokens.empty() || endOfMenuBarSequence(tokens) || looksLikeStatusBarTelemetry(tokens);
}

bool isStatusBarToken(std::string_view raw, std::string_view clean) {
    if (clean.empty() || isIn(kStatusWords, clean) || isIn(kFurtherStatusBarWords, clean)) return true;
    if (raw.ends_with('%') || raw.find("MB/s") != raw.npos || raw.find("KB/s") != raw.npos) return true;
    if (raw.find_first_not_of(kStatusBarCharacters) == raw.npos) return true;
    if (clean == "a" || clean == "i") return false;
    // A lone letter is how a status icon gets recognised.
    return !text::isLongerThan(raw, 1) && !text::isAllNumbers(raw);
}

std::string cleanCandidateSegment(std::string_view line) {
    return text::joined(text::words(trimmedOfAny(line, kDecorationCharacters)), " ");
}

bool isMeaningfulHeadline(std::string_view line) {
    std::size_t alphanumerics = 0;
    for (std::size_t offset = 0; offset < line.size();) {
        if (text::isAlphanumeric(text::nextCodePoint(line, offset))) ++alphanumerics;
    }
    if (alphanumerics < kMinHeadlineAlphanumerics) return false;
    const Tokens tokens = normalizedWordTokens(line);
    return !isNoise(tokens) && !(tokens.size() == 1 && isIn(kSingleWordNoise, tokens.front()));
}

/// What follows the menus and the status figures when the whole top of the screen was recognised as one line.
std::optional<std::string> stripLeadingMenuBarPrefix(std::string_view line) {
    const std::vector<std::string_view> raw = text::words(line);
    Tokens clean;
    for (const std::string_view token : raw) {
        clean.push_back(text::lowercased(text::trimmedOf(token, isPunctuationOrSpace)));
    }
    const auto sequenceEnd = endOfMenuBarSequence(std::span(clean).first(std::min(clean.size(), kMenuBarSearchTokens)));
    if (!sequenceEnd) return std::nullopt;

    std::size_t start = *sequenceEnd;
    while (start < raw.size() && isIn(kMenuWords, clean[start])) ++start;
    while (start < raw.size() && isStatusBarToken(raw[start], clean[start])) ++start;
    std::string rest = cleanCandidateSegment(text::joined(std::span(raw).subspan(start), " "));
    if (!isMeaningfulHeadline(rest)) return std::nullopt;
    return rest;
}

/// Cuts at a separator or between words where that keeps enough of the line.
std::string_view truncateCleanly(std::string_view line, std::size_t maxLength) {
    if (const std::size_t separator = line.find(kHeadlineSeparator); separator != line.npos) {
        const std::size_t length = text::characterCount(line.substr(0, separator));
        if (length >= kMinCharactersBeforeSeparator && length <= maxLength) {
            return text::trimmed(line.substr(0, separator));
        }
    }
    const std::string_view cut = text::prefix(line, maxLength);
    if (cut.size() == line.size()) return line;

    const std::string_view wholeWords = cut.substr(0, cut.rfind(' '));
    const bool keepsEnough = wholeWords.size() < cut.size() &&
                             text::characterCount(wholeWords) >= std::max(kMinCharactersBeforeWordCut, maxLength / 2);
    return keepsEnough ? trimmedOfAny(wholeWords, kTruncationTrimCharacters) : text::trimmed(cut);
}

}  // namespace

bool isMenuBarLine(std::string_view line) {
    return isNoise(normalizedWordTokens(line));
}

std::string stripMenuBarNoise(std::string_view recognizedText) {
    std::string cleaned;
    for (const std::string_view line : nonEmptyLines(recognizedText)) {
        if (!cleaned.empty()) {
            cleaned.append("\n").append(line);
        } else {
            cleaned = isMenuBarLine(line) ? stripLeadingMenuBarPrefix(line).value_or("") : std::string(line);
        }
    }
    return cleaned;
}

std::optional<std::string> headline(std::string_view recognizedText, std::int64_t maxLength) {
    if (maxLength <= 0) return std::nullopt;
    const std::string cleaned = stripMenuBarNoise(text::bytePrefix(recognizedText, kHeadlineSearchBytes));
    for (const std::string_view line : text::split(cleaned, '\n')) {
        const std::string candidate = cleanCandidateSegment(line);
        if (isMeaningfulHeadline(candidate)) {
            return std::string(truncateCleanly(candidate, static_cast<std::size_t>(maxLength)));
        }
    }
    return std::nullopt;
}

}  // namespace quellio::SmartClipTitle
