#include "TovrelServices/Install/AppMover.h"

#include <fcntl.h>

#include <cstdio>

#include <QFile>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Install/BundleContents.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Kind = AppMoverError::Kind;

/// Runs one step, and reports its failure as an error of the given kind.
auto failingAs(Kind kind, const auto& step) {
    try {
        return step();
    } catch (const std::exception& error) {
        throw AppMoverError(kind, error.what());
    }
}

/// Folders are made afresh: those of a read-only volume could be neither filled nor removed again.
void copyTree(const fs::path& source, const fs::path& destination) {
    fs::create_directory(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const fs::path copy = destination / entry.path().filename();
        if (fs::is_directory(entry.symlink_status())) {
            copyTree(entry, copy);
        } else {
            fs::copy(entry, copy, fs::copy_options::copy_symlinks);
        }
    }
}

void copyBundle(const fs::path& source, const fs::path& destination) {
    try {
        copyTree(source, destination);
    } catch (const fs::filesystem_error& error) {
        throw AppMoverError(Kind::copyFailed, error.code().message());
    }
}

void verifyManifest(const fs::path& bundle) {
    if (const auto mismatch = BundleContents::firstManifestMismatch(bundle)) {
        throw AppMoverError(Kind::signatureInvalid, *mismatch);
    }
}

std::optional<fs::path> moveToTrash(const fs::path& item) {
    QFile file(item);
    if (!file.moveToTrash()) throw std::runtime_error(file.errorString().toStdString());
    return file.filesystemFileName();
}

void moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // Network file systems lack the flag. A plain rename of a folder replaces at most an empty one.
    if (errno == EINVAL && std::rename(from.c_str(), to.c_str()) == 0) return;
    throw std::system_error(errno, std::generic_category());
}

void removeQuietly(const fs::path& item) {
    std::error_code ignored;
    fs::remove_all(item, ignored);
}

}  // namespace

std::string_view AppMoverError::name() const {
    switch (kind_) {
        case Kind::copyFailed: return "copyFailed";
        case Kind::signatureInvalid: return "signatureInvalid";
        case Kind::replaceFailed: return "replaceFailed";
        case Kind::oldCopyLeftInTrash: return "oldCopyLeftInTrash";
    }
    return {};
}

AppMover::Operations AppMover::Operations::live() {
    return {.copyBundle = quellio::copyBundle,
            .verifySignature = verifyManifest,
            .trash = moveToTrash,
            .move = moveWithoutReplacing,
            .remove = removeQuietly};
}

void AppMover::install(const fs::path& source, const fs::path& destination, bool replacingExisting) const {
    const fs::path staged = destination.parent_path() /
                            text::concat(".", destination.filename().string(), ".moving-", Uuid::random().string());
    try {
        operations_.copyBundle(source, staged);
        operations_.verifySignature(staged);
        if (replacingExisting) {
            replace(destination, staged);
        } else {
            failingAs(Kind::replaceFailed, [&] { operations_.move(staged, destination); });
        }
    } catch (...) {
        operations_.remove(staged);
        throw;
    }
}

void AppMover::replace(const fs::path& destination, const fs::path& staged) const {
    const auto oldCopy = failingAs(Kind::replaceFailed, [&] { return operations_.trash(destination); });
    try {
        operations_.move(staged, destination);
    } catch (const std::exception& error) {
        if (!oldCopy) throw AppMoverError(Kind::oldCopyLeftInTrash, error.what());
        failingAs(Kind::oldCopyLeftInTrash, [&] { operations_.move(*oldCopy, destination); });
        throw AppMoverError(Kind::replaceFailed, error.what());
    }
}

}  // namespace quellio
