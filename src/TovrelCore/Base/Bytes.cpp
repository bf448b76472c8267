/*
 * Converts between raw bytes and their hex and Base64 text. Both Base64 directions share one
 * alphabet: the encoder indexes it, and the decoder looks digits up in a reverse table built from
 * it at compile time. Each direction shifts its input into a 32-bit accumulator, where `count` is
 * the number of low bits not yet taken out.
 */
#include "TovrelCore/Base/Bytes.h"

#include <array>
#include <cstdint>

namespace quellio {
namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr auto kBase64Values = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) values[kBase64Alphabet[i]] = static_cast<std::int8_t>(i);
    return values;
}();

}  // namespace

std::string hexEncoded(std::string_view bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::optional<int> hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return std::nullopt;
}

std::string base64Encoded(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        // The byte 0x4D alone gives 0x4D >> 2 = 19, "T", and leaves two bits; the line after the
        // loop pads these with zeros to 16, "Q", so the text is "TQ==". Bits already taken drift
        // upwards and are masked off.
        for (count += 8; count >= 6; count -= 6) text += kBase64Alphabet[bits >> (count - 6) & 0x3F];
    }
    if (count > 0) text += kBase64Alphabet[bits << (6 - count) & 0x3F];
    while (text.size() % 4 != 0) text += '=';
    return text;
}

std::optional<Bytes> base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // A third "=" stays in the text and is refused below, since it is not in the alphabet.
    for (int padding = 0; padding < 2 && text.ends_with('='); ++padding) text.remove_suffix(1);

    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (const unsigned char digit : text) {
        if (kBase64Values[digit] < 0) return std::nullopt;
        bits = bits << 6 | kBase64Values[digit];
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count);
        }
    }
    return bytes;
}

}  // namespace quellio
