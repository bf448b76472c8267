#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quellio {

/// A lossy record of the three-byte sequences in some texts, with the case of A to Z ignored. It tells without
/// reading a text that a word is not in it, which is the answer for most clips on most keystrokes.
class TrigramSet {
public:
    void add(std::string_view text);

    /// False only when the texts of `other` certainly do not occur in the texts of this set.
    bool mayContain(const TrigramSet& other) const;

private:
    static constexpr int kIndexBits = 9;
    static constexpr int kWordBits = 64;

    std::array<std::uint64_t, (1 << kIndexBits) / kWordBits> words_{};
};

}  // namespace quellio
