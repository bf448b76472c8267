#pragma once

#include <stdexcept>

namespace quellio {

/// Why a backup or diagnostics file could not be read or written. `what()` is for the user, and names no path.
class FileAccessError : public std::runtime_error {
public:
    enum class Kind {
        /// Every refusal: a link or a folder in the way, an unsafe name, a folder that cannot be opened.
        fileWriteNoPermission,
        fileReadNoSuchFile,
        /// A folder on the way to the file is not there.
        folderMissing,
        fileReadUnknown,
        /// A system call failed; see `errorNumber`.
        system,
    };

    explicit FileAccessError(Kind kind, int errorNumber = 0);

    Kind kind() const { return kind_; }
    int errorNumber() const { return errorNumber_; }

private:
    Kind kind_;
    int errorNumber_;
};

}  // namespace quellio
