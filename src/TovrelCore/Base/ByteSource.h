#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quellio {

/// Bytes handed over one buffer at a time, so that a large file never has to be held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// Fills up to `capacity` bytes of `buffer` and returns how many; 0 only at the end. Throws what it cannot read.
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
};

/// Fills all of `buffer` from `source`; throws `std::runtime_error` when the source ends first.
void readExactly(ByteSource& source, std::span<char> buffer);

/// Bytes already in memory.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : rest_(bytes) {}

    std::size_t read(char* buffer, std::size_t capacity) override;

private:
    std::string_view rest_;
};

/// A stretch of an open file, read where it lies: the descriptor's own offset does not move.
class FileRangeSource : public ByteSource {
public:
    FileRangeSource(int descriptor, std::uint64_t offset, std::uint64_t length);

    /// Throws `std::runtime_error` when the file ends early or cannot be read.
    std::size_t read(char* buffer, std::size_t capacity) override;
    std::uint64_t bytesRead() const { return position_ - start_; }
    std::uint64_t length() const { return end_ - start_; }

private:
    int descriptor_;
    std::uint64_t start_;
    std::uint64_t position_;
    std::uint64_t end_;
};

}  // namespace quellio
