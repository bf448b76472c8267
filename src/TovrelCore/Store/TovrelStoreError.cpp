/*
 * Builds the exceptions with which the store reports its failures. Each factory pairs a kind with
 * a fixed prefix and hands both to the one private constructor, which joins prefix and detail into
 * `what()` and also keeps the detail by itself. Two facts are set only after construction: the
 * system's error number, by `writeFailed`, and the committed mark, by whoever calls
 * `markChangeAsCommitted`.
 */
#include "TovrelCore/Store/TovrelStoreError.h"

#include <utility>

namespace quellio {

// The base class is initialised before the members, so the message is joined while `detail` still
// holds its text; only then is the text moved into `detail_`.
TovrelStoreError::TovrelStoreError(Kind kind, const char* prefix, std::string detail)
    : std::runtime_error(prefix + detail), kind_(kind), detail_(std::move(detail)) {}

TovrelStoreError TovrelStoreError::openFailed(std::string detail) {
    return {Kind::openFailed, "Failed to open database: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::statementFailed(std::string detail) {
    return {Kind::statementFailed, "SQLite statement failed: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::encodingFailed(std::string detail) {
    return {Kind::encodingFailed, "Serialization error: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::invalidImageFilename(std::string name) {
    return {Kind::invalidImageFilename, "Invalid image filename: ", std::move(name)};
}

TovrelStoreError TovrelStoreError::symlinkNotAllowed(std::string path) {
    return {Kind::symlinkNotAllowed, "Symbolic link not allowed in storage path: ", std::move(path)};
}

TovrelStoreError TovrelStoreError::unreadableImageAsset(std::string detail) {
    return {Kind::unreadableImageAsset, "Referenced image asset could not be read: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::invalidSnapshot(std::string detail) {
    return {Kind::invalidSnapshot, "Invalid backup snapshot: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::cleanupFailed(std::string detail) {
    return {Kind::cleanupFailed, "Image cleanup failed: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::corruptedDatabase(std::string detail) {
    return {Kind::corruptedDatabase, "Database integrity check failed: ", std::move(detail)};
}

TovrelStoreError TovrelStoreError::unsupportedSchemaVersion(std::int32_t found, std::int32_t supported) {
    // The numbers go into the detail: found 7 with supported 5 gives the detail "7 is newer than
    // supported version 5", which reads on from the prefix.
    return {Kind::unsupportedSchemaVersion, "Database schema version ",
            std::to_string(found) + " is newer than supported version " + std::to_string(supported)};
}

TovrelStoreError TovrelStoreError::writeFailed(std::string detail, int errorNumber) {
    TovrelStoreError error{Kind::writeFailed, "Could not write a file: ", std::move(detail)};
    // The constructor takes no error number, so it is set on a named object before the return;
    // other kinds keep 0.
    error.systemErrorNumber_ = errorNumber;
    return error;
}

TovrelStoreError TovrelStoreError::storeLocked() {
    return {Kind::storeLocked, "Storage directory is already locked by another Quellio instance", ""};
}

}  // namespace quellio
