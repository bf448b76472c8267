#include "TovrelCore/Base/Uuid.h"

#include <cstring>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Crypto.h"

namespace quellio {
namespace {

constexpr std::size_t kPrintedLength = 36;

constexpr bool hasHyphenBefore(std::size_t byte) {
    return byte == 4 || byte == 6 || byte == 8 || byte == 10;
}

}  // namespace

Uuid Uuid::random() {
    Uuid id;
    std::memcpy(id.bytes.data(), randomBytes(id.bytes.size()).data(), id.bytes.size());
    id.bytes[6] = (id.bytes[6] & 0x0F) | 0x40;  // version
    id.bytes[8] = (id.bytes[8] & 0x3F) | 0x80;  // variant
    return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kPrintedLength) return std::nullopt;
    Uuid id;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < id.bytes.size(); ++i) {
        if (hasHyphenBefore(i) && text[offset++] != '-') return std::nullopt;
        const auto high = hexDigitValue(text[offset++]);
        const auto low = hexDigitValue(text[offset++]);
        if (!high || !low) return std::nullopt;
        id.bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return id;
}

std::string Uuid::string() const {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    text.reserve(kPrintedLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (hasHyphenBefore(i)) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace quellio
