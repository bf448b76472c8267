#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quellio {

/// A lossy record of the sequences of one, two and three bytes in some texts, with the case of A to Z ignored. It tells
/// without reading a text that a word is not in it, which is the answer for most clips on most keystrokes.
class TextFingerprint {
public:
    void add(std::string_view text);

    /// False only when the texts of `other` certainly do not occur in the texts of this fingerprint.
    bool mayContain(const TextFingerprint& other) const {
        std::uint64_t missing = other.bytes_ & ~bytes_;
        for (std::size_t i = 0; i < sequences_.size(); ++i) missing |= other.sequences_[i] & ~sequences_[i];
        return missing == 0;
    }

private:
    static constexpr int kIndexBits = 9;
    static constexpr unsigned kWordBits = 64;

    void addSequence(std::uint32_t sequence);

    std::uint64_t bytes_ = 0;
    std::array<std::uint64_t, (1U << kIndexBits) / kWordBits> sequences_{};
};

}  // namespace quellio
