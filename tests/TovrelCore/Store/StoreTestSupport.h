#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/TovrelStore.h"

// Clips and raw database access for the tests of the store.
namespace quellio::StoreTest {

inline constexpr Date kNow{1'800'000'000};

inline ClipItem textClip(std::string text, Date createdAt = kNow) {
    return ClipItem{.id = Uuid::random(),
                    .plainText = std::move(text),
                    .sourceAppName = "Editor",
                    .deviceName = "desk",
                    .createdAt = createdAt}
        .withComputedHash();
}

/// Runs SQL on a store's database through a connection of its own, as a damaged or foreign file would be made.
inline void runSQL(const std::filesystem::path& database, const std::string& sql) {
    Database connection(database, Database::Access::readWriteCreate);
    connection.execute(sql);
}

/// The description of the store error that the call throws, or "no failure".
inline std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TovrelStoreError& error) {
        return error.what();
    }
    return "no failure";
}

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

inline std::vector<std::string> textsOf(const std::vector<ClipItem>& clips) {
    std::vector<std::string> texts;
    for (const ClipItem& clip : clips) texts.push_back(clip.plainText);
    return texts;
}

}  // namespace quellio::StoreTest
