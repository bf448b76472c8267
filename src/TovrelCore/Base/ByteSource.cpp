/*
 * Hands out bytes from memory or from a stretch of an open file, each source keeping its own
 * place. A read may return less than was asked for, and readExactly repeats it until the buffer is
 * full.
 */
#include "TovrelCore/Base/ByteSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quellio {

void readExactly(ByteSource& source, std::span<char> buffer) {
    for (std::size_t done = 0; done < buffer.size();) {
        const std::size_t count = source.read(buffer.data() + done, buffer.size() - done);
        if (count == 0) throw std::runtime_error("The file ended early.");
        done += count;
    }
}

std::size_t MemorySource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = rest_.copy(buffer, capacity);
    rest_.remove_prefix(count);
    return count;
}

FileRangeSource::FileRangeSource(int descriptor, std::uint64_t offset, std::uint64_t length)
    : descriptor_(descriptor), start_(offset), position_(offset), end_(offset + length) {}

std::size_t FileRangeSource::read(char* buffer, std::size_t capacity) {
    // With 10 bytes left before `end_` and room for 64, 10 are asked for, so nothing past the
    // stretch is read.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end_ - position_));
    if (wanted == 0) return 0;
    ssize_t count = 0;
    do {
        count = ::pread(descriptor_, buffer, wanted, static_cast<off_t>(position_));
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw std::runtime_error("The file could not be read: " + std::generic_category().message(errno));
    // `wanted` is above zero here, so a count of 0 means the file ends before `end_`.
    if (count == 0) throw std::runtime_error("The file became shorter while it was read.");
    position_ += static_cast<std::uint64_t>(count);
    return static_cast<std::size_t>(count);
}

}  // namespace quellio
