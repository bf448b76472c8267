#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Text.h"

/// What code needs that takes a text apart: character classes, words and path components. Safe on any thread.
namespace quellio::text {

/// U+0000 for the empty text.
char32_t firstCodePoint(std::string_view text);

/// Digits of any script, fractions and numerals.
bool isNumber(char32_t codePoint);
/// Letters, marks and numbers.
bool isAlphanumeric(char32_t codePoint);
/// Whether the text is not empty and each of its characters is a number.
bool isAllNumbers(std::string_view text);

/// Like `prefix`, but a character made of a flood of combining marks cannot make the result, or the work, large.
std::string_view boundedPrefix(std::string_view text, std::size_t characters);

/// From the first code point on for which `isDropped` is false.
template <typename Test>
std::string_view droppingWhile(std::string_view text, Test isDropped) {
    while (!text.empty()) {
        std::size_t length = 0;
        if (!isDropped(nextCodePoint(text, length))) break;
        text.remove_prefix(length);
    }
    return text;
}

/// Without the code points at both ends for which `isTrimmed` is true.
template <typename Test>
std::string_view trimmedOf(std::string_view text, Test isTrimmed) {
    text = droppingWhile(text, isTrimmed);
    for (std::size_t end = text.size(); end > 0 && isTrimmed(previousCodePoint(text, end));) text = text.substr(0, end);
    return text;
}

/// The pieces between the code points for which `isSeparator` is true, empty ones left out.
template <typename Test>
std::vector<std::string_view> piecesBetween(std::string_view text, Test isSeparator) {
    std::vector<std::string_view> pieces;
    while (!(text = droppingWhile(text, isSeparator)).empty()) {
        const std::string_view rest = droppingWhile(text, [&](char32_t codePoint) { return !isSeparator(codePoint); });
        pieces.push_back(text.substr(0, text.size() - rest.size()));
        text = rest;
    }
    return pieces;
}

/// The pieces between runs of white space.
std::vector<std::string_view> words(std::string_view text);

/// With A to Z lower-cased and every other byte kept, so that offsets stay the same.
std::string asciiLowercased(std::string_view text);

/// Like `std::string_view::find`, but in linear time whatever the two texts are.
std::size_t findBytes(std::string_view text, std::string_view wanted, std::size_t from = 0);
/// `findBytes` in `asciiLowercased(text)`, without making that copy. `lowercaseWanted` holds no A to Z.
std::size_t findBytesIgnoringAsciiCase(std::string_view text, std::string_view lowercaseWanted, std::size_t from = 0);

/// Trailing slashes do not count: "b" for "/a/b/". The root is its own last component.
std::string_view lastPathComponent(std::string_view path);
/// The path without its last component: "/a" for "/a/b/", and empty for "/a" and for "a".
std::string_view parentPath(std::string_view path);
std::vector<std::string_view> pathComponents(std::string_view path);

}  // namespace quellio::text
