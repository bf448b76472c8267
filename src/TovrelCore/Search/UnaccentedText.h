#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellio {

/// A text without case and accents. Folding changes lengths ("É" becomes "e", "ß" becomes "ss"), so it remembers the
/// way back to the original.
class UnaccentedText {
public:
    explicit UnaccentedText(std::string_view original);

    const std::string& folded() const { return folded_; }

    /// The offset in the original for one in the folded text, behind any accents that were dropped there. Nothing for
    /// an offset in the middle of what one code point became.
    std::optional<std::size_t> originalOffset(std::size_t foldedOffset) const;

private:
    struct Replacement {
        std::size_t foldedBegin;
        std::size_t foldedEnd;
        std::size_t originalEnd;
    };

    std::string folded_;
    std::vector<Replacement> replacements_;
};

}  // namespace quellio
