#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Unicode-aware work on UTF-8 text. A "character" is what a person sees as one: a grapheme cluster. Invalid bytes
/// never fail; they count as U+FFFD. Views that are returned point into the argument. Safe on any thread.
namespace quellio::text {

// Characters. Each looks only at as much of the text as its answer needs.

std::size_t characterCount(std::string_view text);
bool isLongerThan(std::string_view text, std::size_t characters);
std::string_view prefix(std::string_view text, std::size_t characters);
std::string_view suffix(std::string_view text, std::size_t characters);
std::vector<std::string_view> characters(std::string_view text);

// Characters of UTF-16 text, as the views hold it. Offsets are in UTF-16 units.

/// The start of the character that `offset` lies in: `offset` itself where a character starts there.
std::size_t characterStart(std::u16string_view text, std::size_t offset);
/// The end of the character that `offset` lies in: `offset` itself where a character starts there.
std::size_t characterEnd(std::u16string_view text, std::size_t offset);

struct CharacterRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const CharacterRange&) const = default;
};
/// The runs of characters that are emoji, to be drawn from a colour emoji face: those that are emoji by default, such
/// as a face or a flag, and those that ask for it, such as a heart followed by the emoji selector U+FE0F.
std::vector<CharacterRange> emojiCharacters(std::u16string_view text);

// Code points

/// The code point that starts at `offset`, which is moved past it. `offset` must be inside the text.
char32_t nextCodePoint(std::string_view text, std::size_t& offset);
/// The code point that ends at `offset`, which is moved to its start. `offset` must be above zero.
char32_t previousCodePoint(std::string_view text, std::size_t& offset);
void appendCodePoint(std::string& text, char32_t codePoint);

/// Unicode's White_Space, which includes the line breaks.
bool isWhitespace(char32_t codePoint);
/// LF, VT, FF, CR, NEL and the line and paragraph separators.
bool isNewline(char32_t codePoint);

// White space and lines

/// Without white space and line breaks at both ends.
std::string_view trimmed(std::string_view text);
/// Without white space at both ends; line breaks stay.
std::string_view trimmedOfSpaces(std::string_view text);
bool isBlank(std::string_view text);
bool containsWhitespace(std::string_view text);
/// The pieces between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

template <typename Texts>
std::string joined(const Texts& texts, std::string_view separator) {
    std::string result;
    std::string_view before;
    for (const auto& text : texts) {
        result.append(before).append(text);
        before = separator;
    }
    return result;
}

// Case and normal forms, the same in every locale

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
std::string nfc(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Encodings

bool isAscii(std::string_view text);
bool isValidUtf8(std::string_view bytes);
/// With each invalid sequence replaced by U+FFFD.
std::string repairedUtf8(std::string bytes);
/// At most `bytes` bytes, cut between two code points.
std::string_view bytePrefix(std::string_view text, std::size_t bytes);
std::size_t utf16Length(std::string_view text);
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
std::string fromLatin1(std::string_view bytes);

// Building messages

/// Outside text for a line that a person or the log reads, each control character written as an escape (a newline as
/// \n, the escape character as \x1b, a C1 control as \u0085), so that it can neither end the line nor drive the
/// terminal. The line and paragraph separators and the controls of text direction (\u2028, \u202e, \u2066) are
/// written so too, so that no name turns the rest of a line around; a byte that is not UTF-8 as \xe9; and a backslash
/// as \\, so that every escape reads as one. The text is valid UTF-8.
std::string withControlsEscaped(std::string_view text);

/// Joins texts and integers: `concat("Removed ", count, " clips")`.
template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
    std::string result;
    const auto append = [&result](const auto& piece) {
        if constexpr (requires { result.append(piece); }) {
            result.append(piece);
        } else {
            result.append(std::to_string(piece));
        }
    };
    (append(pieces), ...);
    return result;
}

}  // namespace quellio::text
