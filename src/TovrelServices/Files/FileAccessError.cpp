/*
 * Builds the exception that the file functions throw: the constructor turns a kind and an errno
 * value into the sentence that `what()` returns, and keeps both for callers that branch on them.
 */
#include "TovrelServices/Files/FileAccessError.h"

#include "TovrelCore/Base/FileAccess.h"

namespace quellio {
namespace {

std::string description(FileAccessError::Kind kind, int errorNumber) {
    using enum FileAccessError::Kind;
    switch (kind) {
        case fileWriteNoPermission:
            return "The location is not accessible, or is a link or a folder instead of a file.";
        case fileReadNoSuchFile: return "The file does not exist.";
        case folderMissing: return "The folder does not exist.";
        case fileReadUnknown: return "The file could not be read.";
        // Breaking out instead of returning takes `system` to the errno text below; the other
        // kinds ignore the number.
        case system: break;
    }
    return "The file could not be written: " + systemErrorText(errorNumber) + ".";
}

}  // namespace

FileAccessError::FileAccessError(Kind kind, int errorNumber)
    : std::runtime_error(description(kind, errorNumber)), kind_(kind), errorNumber_(errorNumber) {}

}  // namespace quellio
