#include "TovrelCore/Base/TextScanning.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace quellio::text {
namespace {

/// The longest emoji sequences take 35 bytes.
constexpr std::size_t kMaxBytesPerCharacter = 64;

std::string_view withoutTrailingSlashes(std::string_view path) {
    return path.substr(0, path.find_last_not_of('/') + 1);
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
    return isNumberCharacter(text) && std::ranges::all_of(characters(text), isNumberCharacter);
}

std::string_view boundedPrefix(std::string_view text, std::size_t characters) {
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

std::string_view lastPathComponent(std::string_view path) {
    const std::string_view named = withoutTrailingSlashes(path);
    return named.empty() ? path.substr(0, 1) : named.substr(named.rfind('/') + 1);
}

std::string_view parentPath(std::string_view path) {
    const std::string_view named = withoutTrailingSlashes(path);
    return withoutTrailingSlashes(named.substr(0, named.rfind('/') + 1));
}

std::vector<std::string_view> pathComponents(std::string_view path) {
    return piecesBetween(path, [](char32_t codePoint) { return codePoint == U'/'; });
}

}  // namespace quellio::text
