#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quellio {

/// Every failure of the store. `what()` is the description for the user: a fixed prefix and the detail.
class TovrelStoreError : public std::runtime_error {
public:
    enum class Kind {
        openFailed,
        statementFailed,
        encodingFailed,
        invalidImageFilename,
        symlinkNotAllowed,
        unreadableImageAsset,
        invalidSnapshot,
        cleanupFailed,
        corruptedDatabase,
        unsupportedSchemaVersion,
        storeLocked,
        writeFailed,
    };

    static TovrelStoreError openFailed(std::string detail);
    static TovrelStoreError statementFailed(std::string detail);
    static TovrelStoreError encodingFailed(std::string detail);
    static TovrelStoreError invalidImageFilename(std::string name);
    static TovrelStoreError symlinkNotAllowed(std::string path);
    static TovrelStoreError unreadableImageAsset(std::string detail);
    static TovrelStoreError invalidSnapshot(std::string detail);
    static TovrelStoreError cleanupFailed(std::string detail);
    static TovrelStoreError corruptedDatabase(std::string detail);
    static TovrelStoreError unsupportedSchemaVersion(std::int32_t found, std::int32_t supported);
    static TovrelStoreError storeLocked();
    /// A file of the store that could not be written, with the system's error number.
    static TovrelStoreError writeFailed(std::string detail, int errorNumber);

    Kind kind() const { return kind_; }
    /// The description without its prefix.
    const std::string& detail() const { return detail_; }

    /// The system's error number where a system call failed, else 0.
    int systemErrorNumber() const { return systemErrorNumber_; }

    /// True when the change itself stands and only the image prune after it failed.
    bool changeWasCommitted() const { return changeWasCommitted_; }
    void markChangeAsCommitted() { changeWasCommitted_ = true; }

private:
    TovrelStoreError(Kind kind, const char* prefix, std::string detail);

    Kind kind_;
    std::string detail_;
    bool changeWasCommitted_ = false;
    int systemErrorNumber_ = 0;
};

}  // namespace quellio
