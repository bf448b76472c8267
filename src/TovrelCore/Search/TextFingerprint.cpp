#include "TovrelCore/Search/TextFingerprint.h"

#include <algorithm>

namespace quellio {
namespace {

/// Set in every byte, it makes capitals and small letters alike. That it conflates a few others does no harm.
constexpr std::uint32_t kCaseBit = 0x20;
constexpr std::uint32_t kLastTwoBytes = 0xFFFF;
constexpr std::uint32_t kLastThreeBytes = 0xFFFFFF;
/// Spreads neighbouring values over the top bits of a product.
constexpr std::uint32_t kGoldenRatio = 0x9E3779B1;

/// Digits and punctuation in the lower half of the word, letters in the upper, and all that is not ASCII at the top.
std::uint64_t bitOfByte(std::uint32_t caselessByte) {
    return std::uint64_t{1} << (caselessByte < '`' ? caselessByte - ' ' : std::min(caselessByte, 0x7FU) - '@');
}

}  // namespace

void TextFingerprint::add(std::string_view text) {
    std::uint32_t window = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(text[i]) | kCaseBit;
        window = window << 8 | byte;
        bytes_ |= bitOfByte(byte);
        if (i >= 1) addSequence(window & kLastTwoBytes);
        if (i >= 2) addSequence(window & kLastThreeBytes);
    }
}

void TextFingerprint::addSequence(std::uint32_t sequence) {
    const std::uint32_t index = sequence * kGoldenRatio >> (32 - kIndexBits);
    sequences_[index / kWordBits] |= std::uint64_t{1} << index % kWordBits;
}

}  // namespace quellio
