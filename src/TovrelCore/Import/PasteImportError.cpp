/*
 * Words each import failure for the user and keeps its kind and detail beside that text, so a
 * caller can branch on the kind without parsing the message.
 */
#include "TovrelCore/Import/PasteImportError.h"

#include <utility>

namespace quellio {
namespace {

std::string description(PasteImportError::Kind kind, const std::string& detail) {
    using enum PasteImportError::Kind;
    switch (kind) {
        case openFailed: return "Could not open source pin database read-only: " + detail;
        case queryFailed: return "Could not read pin records from source database: " + detail;
        case backupFailed: return "Could not write pre-import Quellio backup: " + detail;
        case databaseNotFound: return "Source pin database file does not exist.";
        case backupAlreadyExists: return "Pre-import backup target already exists.";
        case symlinkNotAllowed: break;
    }
    return "Symbolic link rejected in import or backup path.";
}

}  // namespace

// The base class is initialized before the members, so `description` reads `detail` before it is
// moved into `detail_`.
PasteImportError::PasteImportError(Kind kind, std::string detail)
    : std::runtime_error(description(kind, detail)), kind_(kind), detail_(std::move(detail)) {}

}  // namespace quellio
