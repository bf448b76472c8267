/*
 * Turns an exception into a short phrase for the person and leaves the technical text to the log.
 * The dynamic type of the error picks the phrase, the most telling source first: SQLite's result
 * code, then a system error number, then the store's own kind, then the standard exceptions. The
 * overload with a folder also asks the file system for its free room, but only when the failure is
 * one that a full disk can cause under another name. Whatever matches nothing gets one general
 * phrase, so there is always a text to show.
 */
#include "TovrelCore/Store/FailureReason.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/SQLiteError.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

constexpr const char* kUnexpected = "something unexpected went wrong";
// `data()` ends in a null only because the view covers a whole string literal; a view of part of a
// string would not do here.
constexpr const char* kDiskFull = kDiskFullReason.data();
/// Less than this, and the write-ahead log and its index, which an opening makes, may no longer fit.
constexpr std::uint64_t kLeastRoom = 1024 * 1024;

const char* systemReason(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT: return kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS: return "Quellio is not allowed to write the file";
        case ENOENT: return "a file or folder is missing";
        case ENOTDIR: return "a file stands where a folder belongs";
        case EIO: return "the disk could not be read or written";
        default: return kUnexpected;
    }
}

// The cases are primary result codes. An extended code such as SQLITE_IOERR_READ (266) equals none
// of them and would get the general phrase.
const char* sqliteReason(int resultCode) {
    switch (resultCode) {
        case SQLITE_FULL: return kDiskFull;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the database is damaged";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "Quellio may not write to its database";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the database was busy";
        case SQLITE_IOERR: return "the disk could not be read or written";
        case SQLITE_NOMEM: return "there was not enough memory";
        default: return kUnexpected;
    }
}

const char* storeReason(const TovrelStoreError& error) {
    using Kind = TovrelStoreError::Kind;
    if (const auto* sqlite = dynamic_cast<const SQLiteError*>(&error)) return sqliteReason(sqlite->resultCode());
    // Zero means that no system error was recorded. Any other number wins over the kind because it
    // says more: a failed write that carries ENOSPC becomes "the disk is full", while its kind
    // alone would give the general phrase.
    if (error.systemErrorNumber() != 0) return systemReason(error.systemErrorNumber());
    switch (error.kind()) {
        case Kind::corruptedDatabase: return "the database is damaged";
        case Kind::unsupportedSchemaVersion: return "the database was written by a newer Quellio";
        case Kind::storeLocked: return "another Quellio is using the history";
        case Kind::unreadableImageAsset: return "a picture file could not be read";
        case Kind::symlinkNotAllowed: return "Quellio's data folder holds a link where it allows none";
        case Kind::invalidSnapshot: return "the backup is not valid";
        default: return kUnexpected;
    }
}

/// Whether the failure is one that a full disk also gives, under another name.
bool mayBeFullDisk(const std::exception& error) {
    if (const auto* sqlite = dynamic_cast<const SQLiteError*>(&error)) {
        // SQLITE_FULL is not needed here, since `sqliteReason` already names the full disk for it.
        return sqlite->resultCode() == SQLITE_IOERR || sqlite->resultCode() == SQLITE_CANTOPEN;
    }
    // Stays zero for an error of any other type, which the comparison with EIO at the end then
    // turns into false.
    int errorNumber = 0;
    if (const auto* store = dynamic_cast<const TovrelStoreError*>(&error)) {
        // SQLite's own refusal to open the file carries neither its code nor the system's number.
        if (store->kind() == TovrelStoreError::Kind::openFailed && store->systemErrorNumber() == 0) return true;
        errorNumber = store->systemErrorNumber();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        if (system->code().category() == std::generic_category()) errorNumber = system->code().value();
    }
    return errorNumber == EIO;
}

}  // namespace

bool hasNoRoom(const std::filesystem::path& folder) {
    struct statvfs status {};
    // When the file system cannot be asked, the answer is no, so the failure is told by its own
    // cause and not blamed on the disk.
    if (::statvfs(folder.c_str(), &status) != 0) return false;
    // The count is in units of `f_frsize`, and the cast makes the product 64 bits wide. With units
    // of 4096 bytes, 200 free ones give 819200, which is under the limit of 1048576; 256 give
    // exactly the limit, which still counts as room.
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize < kLeastRoom;
}

std::string failureReason(const std::exception& error, const std::filesystem::path& folder) {
    return mayBeFullDisk(error) && hasNoRoom(folder) ? kDiskFull : failureReason(error);
}

std::string failureReason(const std::exception& error) {
    if (const auto* store = dynamic_cast<const TovrelStoreError*>(&error)) return storeReason(*store);
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        // Only in these two categories is the value an errno number; the same number in another
        // category means something else. Failures of `std::filesystem` arrive here too, as their
        // exception derives from `std::system_error`.
        if (system->code().category() == std::generic_category() || system->code().category() == std::system_category())
            return systemReason(system->code().value());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "there was not enough memory";
    return kUnexpected;
}

std::string toldFailure(const Logger& log, std::string_view prefix, const std::exception& error,
                        std::string_view ending) {
    std::string message = text::concat(prefix, failureReason(error), ending);
    log.error(message, " (", error.what(), ")");
    return message;
}

}  // namespace quellio
