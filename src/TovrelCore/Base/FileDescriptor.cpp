/*
 * Closes descriptors exactly once and repeats `write` and `read` until all the bytes are through,
 * also after an interruption by a signal.
 */
#include "TovrelCore/Base/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

namespace quellio {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // `replaced` closes the old descriptor on return. In a self-assignment `release` leaves -1
    // behind and `exchange` puts the descriptor back, so nothing is closed.
    const FileDescriptor replaced(std::exchange(descriptor_, other.release()));
    return *this;
}

FileDescriptor::~FileDescriptor() {
    const int reason = errno;
    close();
    errno = reason;
}

bool FileDescriptor::close() {
    // The descriptor is given up even if closing fails, because Linux may already have reused its
    // number. An empty owner counts as closed.
    return !*this || ::close(release()) == 0;
}

bool FileDescriptor::writeAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(::write(descriptor_, bytes.data(), bytes.size()));
        if (count < 0) return false;
        bytes.remove_prefix(count);
    }
    return true;
}

std::optional<Bytes> FileDescriptor::readAll(std::size_t limit) const {
    Bytes bytes;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t count = TEMP_FAILURE_RETRY(::read(descriptor_, buffer, sizeof buffer));
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        // `bytes` never exceeds `limit`, so the subtraction cannot wrap; a sum could overflow
        // under the default limit.
        if (static_cast<std::size_t>(count) > limit - bytes.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, count);
    }
}

}  // namespace quellio
