#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quellio {

/// Tells where in a text one character ends and the next begins, so that a match of bytes never cuts an accent from
/// its letter or an emoji in two. Asking from left to right costs at most one pass. The text must outlive it.
class CharacterBoundaries {
public:
    explicit CharacterBoundaries(std::string_view text);
    ~CharacterBoundaries();

    /// `offset` itself when it is a boundary, else the end of the character in which it lies.
    std::size_t atOrAfter(std::size_t offset);
    bool isBoundary(std::size_t offset) { return atOrAfter(offset) == offset; }

private:
    struct Segmenter;

    bool isPlainlyBoundary(std::size_t offset) const;

    std::string_view text_;
    std::unique_ptr<Segmenter> segmenter_;  ///< made only for a text that needs it
};

}  // namespace quellio
