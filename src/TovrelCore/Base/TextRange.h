#pragma once

#include <cstddef>

namespace quellio {

/// A half-open range of UTF-8 bytes.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const ByteRange&) const = default;
};

/// A range of UTF-16 code units, which is how the views' strings and text layouts count.
struct Utf16Range {
    int location = 0;
    int length = 0;

    bool operator==(const Utf16Range&) const = default;
};

}  // namespace quellio
