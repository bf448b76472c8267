/*
 * Measures, cuts, converts and cleans text by characters as a reader sees them, by code points or
 * by bytes, mostly in UTF-8. Plain ASCII takes short paths, and ICU does the rest. The character
 * functions share one break iterator per thread, so its position must be used up before another of
 * them runs. Broken input does not throw: the decoders read it as U+FFFD, while validation and
 * escaping look at the raw error instead. Returned views point into the argument, which must
 * outlive them.
 */
#include "TovrelCore/Base/Text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio::text {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isAsciiByte(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

char asciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

char asciiUpper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - ('a' - 'A')) : byte;
}

// Plain char may be signed, which would make a byte such as 0xE2 negative; ICU's UTF-8 macros work
// on unsigned bytes.
const std::uint8_t* unsignedBytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

icu::StringPiece piece(std::string_view text) {
    return {text.data(), static_cast<std::int32_t>(text.size())};
}

/// This thread's iterator, set to the start of `text`. It is valid until the next call.
template <typename Text>
icu::BreakIterator& characterBreaks(Text text) {
    UErrorCode status = U_ZERO_ERROR;
    thread_local const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // The iterator is created once per thread. Should that fail, the pointer stays null and each
    // later call on the thread throws here as well.
    if (!breaks) throw std::runtime_error("ICU has no rules for character boundaries.");
    UText source = UTEXT_INITIALIZER;
    const auto length = static_cast<std::int64_t>(text.size());
    // The encoding decides the unit of every offset the iterator answers with: UTF-16 units here,
    // bytes below.
    if constexpr (std::is_same_v<Text, std::u16string_view>) {
        utext_openUChars(&source, text.data(), length, &status);
    } else {
        utext_openUTF8(&source, text.data(), length, &status);
    }
    breaks->setText(&source, status);
    // The iterator keeps a shallow clone, so the local handle can be closed. The characters
    // themselves are not copied and must stay alive while the iterator is in use.
    utext_close(&source);
    return *breaks;
}

/// Whether a character surely starts at `offset`: between two ASCII units other than CR LF, nothing joins.
bool isPlainBoundary(std::u16string_view text, std::size_t offset) {
    // Both ends of a text are boundaries, and leaving here keeps the two reads below in range. A
    // false answer from this function means only "not sure", and callers then ask ICU.
    if (offset == 0 || offset >= text.size()) return true;
    const char16_t before = text[offset - 1];
    const char16_t after = text[offset];
    return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
}

constexpr char16_t kFirstEmojiUnit = 0xA9;  // ©, which the emoji selector makes an emoji
constexpr UChar32 kTextSelector = 0xFE0E;
constexpr UChar32 kEmojiSelector = 0xFE0F;
constexpr UChar32 kZeroWidthJoiner = 0x200D;
constexpr UChar32 kKeycap = 0x20E3;

bool isMark(UChar32 codePoint) {
    const auto category = static_cast<UCharCategory>(u_charType(codePoint));
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK;
}

/// Whether a character is an emoji. The emoji face draws it alone, so it has no glyph for what is not one: a character
/// that asks to be one must start with an emoji (not a pictograph such as a playing card or a pencil), and an accent
/// on an emoji leaves it to the text's typeface.
bool isEmoji(std::u16string_view character) {
    const auto* units = reinterpret_cast<const UChar*>(character.data());
    const auto length = static_cast<std::int32_t>(character.size());
    // Set by the emoji selector, a joiner or a skin tone. It matters for a first code point that
    // can be an emoji but is drawn as text by default.
    bool asksForEmoji = false;
    for (std::int32_t offset = 0; offset < length;) {
        UChar32 codePoint = 0;
        U16_NEXT(units, offset, length, codePoint);
        if (codePoint == kTextSelector) return false;
        // The emoji selector and the keycap are marks by category too, so they are let through by
        // name; otherwise a keycap such as 1 with U+FE0F and U+20E3 would be refused.
        if (isMark(codePoint) && codePoint != kEmojiSelector && codePoint != kKeycap) return false;
        asksForEmoji |= codePoint == kEmojiSelector || codePoint == kZeroWidthJoiner ||
                        u_hasBinaryProperty(codePoint, UCHAR_EMOJI_MODIFIER);
    }
    UChar32 first = 0;
    U16_GET(units, 0, 0, length, first);
    // A bare © fails all four tests, as it is text by default and nothing asks for more. With
    // U+FE0F after it, the pair is a listed emoji sequence and passes the first. A regional
    // indicator passes even without a partner.
    return u_stringHasBinaryProperty(units, length, UCHAR_RGI_EMOJI) ||
           u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION) ||
           u_hasBinaryProperty(first, UCHAR_REGIONAL_INDICATOR) ||
           (asksForEmoji && u_hasBinaryProperty(first, UCHAR_EMOJI));
}

/// Whether the character at the boundary `offset` is plain ASCII: nothing that follows it can join it.
bool startsAsciiCharacter(std::string_view text, std::size_t offset) {
    // The byte after matters because a combining mark may follow: in "e" plus U+0301 the "e" is
    // ASCII, but its character is not. `offset` must lie inside the text.
    return isAsciiByte(text[offset]) && (offset + 1 == text.size() || isAsciiByte(text[offset + 1]));
}

/// Calls `visit` with the end of each character for as long as it answers true. ICU sees only what is not ASCII.
void visitCharacterEnds(std::string_view text, auto visit) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (startsAsciiCharacter(text, offset)) {
            // CR LF is one character of two bytes, so "a\r\nb" has its ends at 1, 3 and 4.
            offset += text[offset] == '\r' && text.substr(offset).starts_with("\r\n") ? 2 : 1;
            if (!visit(offset)) return;
            continue;
        }
        const std::size_t start = offset;
        // The iterator sees only the rest of the text, so its positions are relative to `start`,
        // which is itself a character boundary. `visit` must not call anything that uses this
        // thread's iterator, since that would set it to another text in the middle of the walk.
        icu::BreakIterator& breaks = characterBreaks(text.substr(start));
        do {
            offset = start + breaks.next();
            if (!visit(offset)) return;
        } while (offset < text.size() && !startsAsciiCharacter(text, offset));
    }
}

/// ICU sorts the marks on one letter in quadratic time, so a flood of them is normalised in pieces. No writing system
/// stacks that many.
std::size_t endOfNormalizationPiece(std::string_view text) {
    constexpr int kMaxStackedMarks = 64;
    std::size_t offset = 0;
    for (int marks = 0; offset < text.size() && marks < kMaxStackedMarks;) {
        const char32_t codePoint = nextCodePoint(text, offset);
        const bool isMark = codePoint >= 0x80 && (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & U_GC_M_MASK) != 0;
        // Only marks in a row count. A letter with 100 marks gives a first piece of the letter and
        // 64 marks, and the other 36 begin the next piece. Non-empty text yields at least one code
        // point, so the caller's loop moves on.
        marks = isMark ? marks + 1 : 0;
    }
    return offset;
}

// ASCII maps byte for byte and keeps its length. Other text goes through ICU into a growing sink,
// because a mapping may change the length: "ß" in upper case is "SS".
std::string caseMapped(std::string_view text, char (*mapAscii)(char), auto mapUnicode) {
    std::string result;
    if (isAscii(text)) {
        result.resize(text.size());
        std::transform(text.begin(), text.end(), result.begin(), mapAscii);
        return result;
    }
    icu::StringByteSink<std::string> sink(&result, static_cast<std::int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    mapUnicode("", 0, piece(text), sink, nullptr, status);
    return result;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    visitCharacterEnds(text, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

bool isLongerThan(std::string_view text, std::size_t characters) {
    // The prefix stops after `characters` characters, so a long text is not counted to its end
    // just to learn that it is longer.
    return prefix(text, characters).size() < text.size();
}

std::string_view prefix(std::string_view text, std::size_t characters) {
    // A character takes at least one byte, so a text with no more bytes than `characters` fits
    // whole and needs no walk.
    if (text.size() <= characters) return text;
    std::size_t length = 0;
    // The visitor takes a character first and counts down afterwards, so a count of zero would
    // wrap around to a huge number.
    if (characters > 0) {
        visitCharacterEnds(text, [&](std::size_t end) {
            length = end;
            return --characters > 0;
        });
    }
    return text.substr(0, length);
}

std::string_view suffix(std::string_view text, std::size_t characters) {
    if (text.size() <= characters) return text;
    icu::BreakIterator& breaks = characterBreaks(text);
    // Steps back from the end, which the forward walk of the other functions cannot do. For "abc"
    // and 2 characters, `start` goes from 3 to 2 to 1 and the result is "bc". It stops at 0 when
    // the text has fewer characters than asked for.
    std::int32_t start = breaks.last();
    for (; characters > 0 && start > 0; --characters) start = breaks.previous();
    return text.substr(start);
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    visitCharacterEnds(text, [&](std::size_t end) {
        result.push_back(text.substr(start, end - start));
        // Each piece begins where the last one ended, so together the pieces cover the text
        // without gaps.
        start = end;
        return true;
    });
    return result;
}

std::size_t characterStart(std::u16string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // Past this line the offset is at least 1 and less than the size, so the units on both sides
    // of it can be read.
    if (isPlainBoundary(text, offset)) return offset;
    // ICU would take the start of this code point and answer the boundary before that.
    if (U16_IS_TRAIL(text[offset]) && U16_IS_LEAD(text[offset - 1])) --offset;
    icu::BreakIterator& breaks = characterBreaks(text);
    const auto at = static_cast<std::int32_t>(offset);
    return breaks.isBoundary(at) ? offset : static_cast<std::size_t>(breaks.preceding(at));
}

// The first boundary at or after `offset`; a boundary is its own answer. For "e" plus U+0301,
// offset 1 gives 2 and offset 0 gives 0, so a caller that wants the end of the character at some
// offset passes that offset plus one.
std::size_t characterEnd(std::u16string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (isPlainBoundary(text, offset)) return offset;
    icu::BreakIterator& breaks = characterBreaks(text);
    const auto at = static_cast<std::int32_t>(offset);
    return breaks.isBoundary(at) ? offset : static_cast<std::size_t>(breaks.following(at));
}

std::vector<CharacterRange> emojiCharacters(std::u16string_view text) {
    std::vector<CharacterRange> ranges;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        // Skips most text cheaply. A keycap starts with a unit below this limit, but its selector
        // is above it, and `characterStart` then goes back to the digit.
        if (text[offset] < kFirstEmojiUnit) continue;
        const CharacterRange character{.start = characterStart(text, offset), .end = characterEnd(text, offset + 1)};
        if (isEmoji(text.substr(character.start, character.end - character.start))) {
            // Neighbouring emoji become one range: two of U+1F600 are found as 0 to 2 and 2 to 4
            // and come out as 0 to 4.
            if (!ranges.empty() && ranges.back().end == character.start) {
                ranges.back().end = character.end;
            } else {
                ranges.push_back(character);
            }
        }
        // Together with the loop's own step this goes to the next character. Otherwise the second
        // half of a surrogate pair would find the same character again.
        offset = character.end - 1;
    }
    return ranges;
}

// Moves `offset` past what it read, and by at least one byte on a broken sequence, which reads as
// U+FFFD, so loops over any bytes come to an end. `offset` must be less than the size.
char32_t nextCodePoint(std::string_view text, std::size_t& offset) {
    UChar32 codePoint = 0;
    U8_NEXT_OR_FFFD(unsignedBytes(text), offset, text.size(), codePoint);
    return codePoint;
}

char32_t previousCodePoint(std::string_view text, std::size_t& offset) {
    UChar32 codePoint = 0;
    // ICU's backward step works on a signed 32-bit index, hence the copy in and out. `offset` must
    // be greater than 0 and ends at the start of the code point read.
    auto index = static_cast<std::int32_t>(offset);
    U8_PREV_OR_FFFD(unsignedBytes(text), 0, index, codePoint);
    offset = index;
    return codePoint;
}

void appendCodePoint(std::string& text, char32_t codePoint) {
    // The append macro below does no checks, so surrogates and numbers above 0x10FFFF, which UTF-8
    // cannot hold, must be replaced first.
    if (codePoint > UCHAR_MAX_VALUE || U_IS_SURROGATE(codePoint)) codePoint = kReplacementCharacter;
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    text.append(bytes, length);
}

bool isWhitespace(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r');
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

bool isNewline(char32_t codePoint) {
    return (codePoint >= '\n' && codePoint <= '\r') || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
}

std::string_view trimmed(std::string_view text) {
    return trimmedOf(text, isWhitespace);
}

std::string_view trimmedOfSpaces(std::string_view text) {
    // Tabs and no-break spaces match, line ends do not, so trimming stops at a newline.
    return trimmedOf(text, [](char32_t codePoint) { return isWhitespace(codePoint) && !isNewline(codePoint); });
}

// Empty text is blank.
bool isBlank(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (!isWhitespace(nextCodePoint(text, offset))) return false;
    }
    return true;
}

bool containsWhitespace(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (isWhitespace(nextCodePoint(text, offset))) return true;
    }
    return false;
}

// Gives one piece more than there are separators: "a,,b" gives "a", an empty piece and "b", and
// empty text gives a single empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t end = 0; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    pieces.push_back(text);
    return pieces;
}

std::string lowercased(std::string_view text) {
    // ICU overloads this function, so it has no single address to pass; the lambda leaves the
    // choice to the call.
    return caseMapped(text, asciiLower, [](auto&&... arguments) { icu::CaseMap::utf8ToLower(arguments...); });
}

std::string uppercased(std::string_view text) {
    return caseMapped(text, asciiUpper, [](auto&&... arguments) { icu::CaseMap::utf8ToUpper(arguments...); });
}

std::string nfc(std::string_view text) {
    // ASCII is already in normal form.
    if (isAscii(text)) return std::string(text);
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<std::int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    for (std::size_t end = 0; !text.empty(); text.remove_prefix(end)) {
        end = endOfNormalizationPiece(text);
        // Pieces are appended to the same sink in order. A letter stays with its marks unless more
        // than 64 of them follow one another, so "e" plus U+0301 still becomes "é".
        icu::Normalizer2::getNFCInstance(status)->normalizeUTF8(0, piece(text.substr(0, end)), sink, nullptr, status);
    }
    return result;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded, so "É" and "é" differ.
    return std::ranges::equal(a, b, {}, asciiLower, asciiLower);
}

bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    for (std::uint64_t word = 0; text.size() >= sizeof word; text.remove_prefix(sizeof word)) {
        // Copied rather than read through a cast pointer, because the text need not be aligned for
        // a 64-bit read. Any byte of 0x80 or more sets one of the high bits in the mask; the last
        // few bytes are tested singly.
        std::memcpy(&word, text.data(), sizeof word);
        if (word & kHighBits) return false;
    }
    return std::ranges::all_of(text, isAsciiByte);
}

bool isValidUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return true;
    const std::uint8_t* const data = unsignedBytes(bytes);
    for (std::size_t offset = 0; offset < bytes.size();) {
        UChar32 codePoint = 0;
        // This macro answers a negative number for a broken sequence, unlike the one in
        // `nextCodePoint`, whose U+FFFD could also have been in the text.
        U8_NEXT(data, offset, bytes.size(), codePoint);
        if (codePoint < 0) return false;
    }
    return true;
}

std::string repairedUtf8(std::string bytes) {
    if (isValidUtf8(bytes)) return bytes;
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) appendCodePoint(result, nextCodePoint(bytes, offset));
    return result;
}

std::string_view bytePrefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // If the first byte left out is a trail byte, the cut is inside a code point and moves back.
    // For "a€", which has 4 bytes, and a limit of 3, it goes from 3 to 2 to 1 and leaves "a".
    // Three steps at most, so a long run of stray trail bytes is not dropped whole.
    for (int step = 1; step < U8_MAX_LENGTH && bytes > 0 && U8_IS_TRAIL(text[bytes]); ++step) --bytes;
    return text.substr(0, bytes);
}

std::size_t utf16Length(std::string_view text) {
    if (isAscii(text)) return text.size();
    std::size_t length = 0;
    // Code points above 0xFFFF need a surrogate pair. A broken sequence counts as one unit, just
    // as `toUtf16` writes it.
    for (std::size_t offset = 0; offset < text.size();) length += nextCodePoint(text, offset) > 0xFFFF ? 2 : 1;
    return length;
}

std::u16string toUtf16(std::string_view text) {
    // UTF-16 never needs more units than UTF-8 has bytes: four bytes become two units, and shorter
    // sequences become one. The unchecked append below relies on this room.
    std::u16string result(text.size(), u'\0');
    std::size_t length = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t codePoint = nextCodePoint(text, offset);
        U16_APPEND_UNSAFE(result, length, codePoint);
    }
    result.resize(length);
    return result;
}

std::string fromUtf16(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        UChar32 codePoint = 0;
        // An unpaired surrogate comes out as itself, and `appendCodePoint` turns it into U+FFFD.
        U16_NEXT(text, offset, text.size(), codePoint);
        appendCodePoint(result, codePoint);
    }
    return result;
}

std::string fromLatin1(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    // A Latin-1 byte is its own code point, so 0xE9 becomes "é" in two bytes. The loop variable
    // must be unsigned, or such a byte would turn into a huge number and be replaced.
    for (const unsigned char byte : bytes) appendCodePoint(result, byte);
    return result;
}

namespace {

/// Characters that would change how the rest of a line reads: the line and paragraph separators, which some viewers
/// break at, and the controls that reverse the direction of the text after them.
bool turnsTheLine(char32_t codePoint) {
    constexpr char32_t kLineSeparator = 0x2028;
    constexpr char32_t kLastEmbedding = 0x202E;
    constexpr char32_t kFirstIsolate = 0x2066;
    constexpr char32_t kLastIsolate = 0x2069;
    return (codePoint >= kLineSeparator && codePoint <= kLastEmbedding) ||
           (codePoint >= kFirstIsolate && codePoint <= kLastIsolate);
}

void appendHex(std::string& text, std::string_view prefix, char32_t number, int digits) {
    constexpr char kDigits[] = "0123456789abcdef";
    text += prefix;
    // Highest digit first, with leading zeros: 0x1B in two digits is "1b". Digits beyond the given
    // width are dropped, so callers choose a width that fits.
    for (int digit = digits - 1; digit >= 0; --digit) text += kDigits[(number >> (4 * digit)) & 0xF];
}

}  // namespace

std::string withControlsEscaped(std::string_view text) {
    constexpr char32_t kDelete = 0x7F;
    constexpr char32_t kLastC1Control = 0x9F;
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        UChar32 decoded = 0;
        U8_NEXT(unsignedBytes(text), offset, text.size(), decoded);
        if (decoded < 0) {
            // Each byte of a broken sequence as itself, so that it reads apart from a U+FFFD that was there.
            for (std::size_t index = start; index < offset; ++index) {
                appendHex(escaped, "\\x", static_cast<unsigned char>(text[index]), 2);
            }
            continue;
        }
        const auto codePoint = static_cast<char32_t>(decoded);
        // The backslash is doubled so that escapes stay unambiguous: a real newline becomes \n,
        // while a backslash and an "n" in the text become \\n.
        if (codePoint == '\\') {
            escaped += "\\\\";
        } else if (codePoint == '\n') {
            escaped += "\\n";
        } else if (codePoint == '\r') {
            escaped += "\\r";
        } else if (codePoint == '\t') {
            escaped += "\\t";
        } else if (codePoint < ' ' || codePoint == kDelete) {
            appendHex(escaped, "\\x", codePoint, 2);
        } else if ((codePoint > kDelete && codePoint <= kLastC1Control) || turnsTheLine(codePoint)) {
            appendHex(escaped, "\\u", codePoint, 4);
        } else {
            escaped += text.substr(start, offset - start);
        }
    }
    return escaped;
}

}  // namespace quellio::text
