/*
 * Collects the paths that an operation is about to create and deletes them on destruction, folders
 * with their contents, unless `keep` has emptied the list first.
 */
#include "TovrelCore/Store/StagedFiles.h"

namespace quellio {

StagedFiles::~StagedFiles() {
    // With an error code `remove_all` reports failures quietly, so one path does not stop the
    // rest.
    std::error_code ignored;
    for (const std::filesystem::path& path : paths_) std::filesystem::remove_all(path, ignored);
}

std::filesystem::path StagedFiles::add(std::filesystem::path path) {
    return paths_.emplace_back(std::move(path));
}

std::filesystem::path StagedFiles::addDatabase(const std::filesystem::path& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) add(path.native() + suffix);
    return add(path);
}

}  // namespace quellio
