/*
 * Takes UTF-8 text and paths apart and searches them, mostly by returning byte offsets or views
 * into the argument, so a view lives no longer than the text behind it. Words and path components
 * are both cut by `piecesBetween`, while the last component and the parent are found by searching
 * for slashes. The search that ignores ASCII case hands a pattern without letters to the plain
 * byte search, looks for a single letter directly, and tries longer patterns sixteen places at a
 * time.
 */
#include "TovrelCore/Base/TextScanning.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quellio::text {
namespace {

/// The longest emoji sequences take 35 bytes.
constexpr std::size_t kMaxBytesPerCharacter = 64;

// A path of slashes alone becomes empty: nothing is found, and `npos + 1` wraps to 0.
std::string_view withoutTrailingSlashes(std::string_view path) {
    return path.substr(0, path.find_last_not_of('/') + 1);
}

bool isLowercaseAsciiLetter(char byte) {
    return byte >= 'a' && byte <= 'z';
}

/// Sixteen bytes of a text, compared all at once.
using Block = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kBlockBytes = sizeof(Block);

/// Where a block's bytes equal `byte`, or its capital when it is a letter: setting the case bit of "N" gives "n", and
/// of no byte but "N" and "n".
auto blockMatches(const char* bytes, char byte) {
    Block block;
    // Copied rather than cast, because `bytes` may have any alignment.
    std::memcpy(&block, bytes, kBlockBytes);
    // Only letters get the case bit: with it, a search for "{" (0x7b) would also match "[" (0x5b).
    const auto caseBit = static_cast<std::uint8_t>(isLowercaseAsciiLetter(byte) ? 0x20 : 0);
    return (block | caseBit) == static_cast<std::uint8_t>(byte);
}

}  // namespace

char32_t firstCodePoint(std::string_view text) {
    std::size_t offset = 0;
    return text.empty() ? U'\0' : nextCodePoint(text, offset);
}

bool isNumber(char32_t codePoint) {
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAlphanumeric(char32_t codePoint) {
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool isAllNumbers(std::string_view text) {
    const auto isNumberCharacter = [](std::string_view character) { return isNumber(firstCodePoint(character)); };
    // The first test turns down the empty text, for which `all_of` alone would be true.
    return isNumberCharacter(text) && std::ranges::all_of(characters(text), isNumberCharacter);
}

std::string_view boundedPrefix(std::string_view text, std::size_t characters) {
    // Each character takes at least one byte, so a text of no more bytes than `characters` fits
    // whole.
    if (text.size() <= characters) return text;
    return prefix(bytePrefix(text, characters * kMaxBytesPerCharacter), characters);
}

std::vector<std::string_view> words(std::string_view text) {
    return piecesBetween(text, isWhitespace);
}

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    for (char& byte : result) byte = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    return result;
}

std::size_t findBytes(std::string_view text, std::string_view wanted, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* found = memmem(text.data() + from, text.size() - from, wanted.data(), wanted.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

std::size_t findBytesIgnoringAsciiCase(std::string_view text, std::string_view lowercaseWanted, std::size_t from) {
    const std::size_t length = lowercaseWanted.size();
    // An empty pattern leaves here too, so `length` is at least 1 further down.
    if (std::ranges::none_of(lowercaseWanted, isLowercaseAsciiLetter)) return findBytes(text, lowercaseWanted, from);
    if (from >= text.size() || text.size() - from < length) return std::string_view::npos;

    if (length == 1) {
        // A letter is looked for in either case, with the capital only where the small one could still be beaten.
        const auto offsetOf = [&](const void* found) { return static_cast<const char*>(found) - text.data(); };
        const void* small = std::memchr(text.data() + from, lowercaseWanted.front(), text.size() - from);
        const std::size_t end = small ? static_cast<std::size_t>(offsetOf(small)) : text.size();
        // For "n" in "xNan" the small letter is at 3, so only the bytes before it are searched,
        // and the capital at 1 wins.
        const void* capital = std::memchr(text.data() + from, lowercaseWanted.front() - ('a' - 'A'), end - from);
        if (capital) return static_cast<std::size_t>(offsetOf(capital));
        return small ? end : std::string_view::npos;
    }
    const auto isAt = [&](std::size_t at) {
        const auto isSame = [](char byte, char wanted) {
            return (byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte) == wanted;
        };
        return std::ranges::equal(text.substr(at, length), lowercaseWanted, isSame);
    };
    // Only the places where the first and the last byte fit are compared whole.
    const auto firstFitInBlock = [&](std::size_t blockStart, std::size_t fromLane) {
        // A lane is set where a match could start. The second load reaches `length - 1` bytes
        // further, so `blockStart + kBlockBytes` must not exceed `starts`, or it would read past
        // the text.
        const auto fits = blockMatches(text.data() + blockStart, lowercaseWanted.front()) &
                          blockMatches(text.data() + blockStart + length - 1, lowercaseWanted.back());
        // Read as two integers, the sixteen lanes of a block without a candidate are dismissed in
        // one test.
        std::array<std::uint64_t, 2> halves{};
        std::memcpy(halves.data(), &fits, sizeof halves);
        if ((halves[0] | halves[1]) == 0) return std::string_view::npos;
        for (std::size_t lane = fromLane; lane < kBlockBytes; ++lane) {
            if (fits[lane] != 0 && isAt(blockStart + lane)) return blockStart + lane;
        }
        return std::string_view::npos;
    };
    // How many places can hold the whole pattern: 18 for 3 bytes in a text of 20.
    const std::size_t starts = text.size() - length + 1;
    std::size_t at = from;
    for (; at + kBlockBytes <= starts; at += kBlockBytes) {
        if (const std::size_t found = firstFitInBlock(at, 0); found != std::string_view::npos) return found;
    }
    // The last places, in one block that overlaps the places already tried.
    if (at < starts && starts >= from + kBlockBytes)
        return firstFitInBlock(starts - kBlockBytes, at + kBlockBytes - starts);
    // Does work only when fewer than sixteen places follow `from`, where an overlapping block
    // would begin before it.
    for (; at < starts; ++at) {
        if (isAt(at)) return at;
    }
    return std::string_view::npos;
}

std::string_view lastPathComponent(std::string_view path) {
    const std::string_view named = withoutTrailingSlashes(path);
    // A name without a slash stays whole, as `npos + 1` is 0.
    return named.empty() ? path.substr(0, 1) : named.substr(named.rfind('/') + 1);
}

std::string_view parentPath(std::string_view path) {
    const std::string_view named = withoutTrailingSlashes(path);
    // "/a//b" is cut to "/a//", whose slashes then go as well, which leaves "/a".
    return withoutTrailingSlashes(named.substr(0, named.rfind('/') + 1));
}

std::vector<std::string_view> pathComponents(std::string_view path) {
    return piecesBetween(path, [](char32_t codePoint) { return codePoint == U'/'; });
}

}  // namespace quellio::text
