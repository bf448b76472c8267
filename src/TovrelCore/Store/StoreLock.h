#pragma once

#include <filesystem>

#include "TovrelCore/Base/FileDescriptor.h"

namespace quellio {

/// The exclusive hold on a store's folder, against other processes and other holders in this one.
class StoreLock {
public:
    /// Does not wait: throws `storeLocked` while someone else holds the folder.
    explicit StoreLock(const std::filesystem::path& baseDirectory);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    FileDescriptor file_;
};

}  // namespace quellio
