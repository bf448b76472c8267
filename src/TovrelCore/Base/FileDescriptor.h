#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// Owns a file descriptor and closes it. Like the system calls beneath them, operations that fail leave the reason in
/// `errno`; the destructor does not disturb it.
class FileDescriptor {
public:
    FileDescriptor() = default;
    /// Takes the result of `open` and its kin, -1 included.
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

    /// Closes now and says whether that worked: a full disk may show only here.
    bool close();
    [[nodiscard]] bool writeAll(std::string_view bytes) const;
    /// Reads to the end. More than `limit` bytes fail with EFBIG.
    std::optional<Bytes> readAll(std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

private:
    int descriptor_ = -1;
};

}  // namespace quellio
