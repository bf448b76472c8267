/*
 * Checks how errors of SQLite, the store and the file system are turned into one short sentence
 * for the user. The first test passes the error alone; the second also passes a folder, so that
 * the same error can read differently on a full disk and on one with room. For that it mounts a
 * small tmpfs and fills it, and it skips itself where mounting fails.
 */
#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/SQLite/SQLiteError.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

/// What SQLite itself raises when the database cannot grow: a database of one page that is asked for more.
std::string reasonOfAFullDatabase() {
    Database database(":memory:", Database::Access::readWriteCreate);
    // The schema page and the table's root page already use up the limit of two, so the 64 KiB row
    // finds no page for its overflow.
    database.execute("CREATE TABLE clips (text TEXT); PRAGMA max_page_count = 2;");
    try {
        database.run("INSERT INTO clips VALUES (?);", std::string(64 * 1024, 'x'));
    } catch (const SQLiteError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("full"));
        return failureReason(error);
    }
    // Reached only when the insert went through; the empty reason then fails the caller's
    // comparison as well.
    ADD_FAILURE() << "the database took the row";
    return {};
}

TEST(FailureReason, SaysInPlainWordsWhatTheSystemsOwnWordsMean) {
    EXPECT_EQ(reasonOfAFullDatabase(), "the disk is full");
    const std::pair<std::string, std::string> cases[] = {
        {failureReason(TovrelStoreError::writeFailed("Could not write image: No space left on device", ENOSPC)),
         "the disk is full"},
        {failureReason(TovrelStoreError::writeFailed("Could not publish image", EROFS)),
         "Quellio is not allowed to write the file"},
        {failureReason(std::filesystem::filesystem_error("mkdir", std::error_code(EDQUOT, std::generic_category()))),
         "the disk is full"},
        {failureReason(TovrelStoreError::corruptedDatabase("*** in database main ***")), "the database is damaged"},
        {failureReason(TovrelStoreError::storeLocked()), "another Quellio is using the history"},
        {failureReason(std::runtime_error("basic_string::_M_create")), "something unexpected went wrong"},
    };
    for (const auto& [reason, plain] : cases) EXPECT_EQ(reason, plain);
}

TEST(FailureReason, AnInputOutputErrorOnAFullDiskIsToldAsAFullDisk) {
    // The control: errors told with this folder must not be blamed on a full disk.
    const TemporaryFolder roomy;
    const TemporaryFolder full;
    // Mounting needs root.
    if (runCommand({"mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", full.path().string()}).status != 0) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    // A shared_ptr runs its deleter even for a null pointer. Declared after the folder, it is
    // destroyed first, so the disk is unmounted before the folder is removed.
    const std::shared_ptr<void> unmount(nullptr, [&](void*) {
        runCommand({"umount", "--lazy", full.path().string()});
    });
    {
        std::ofstream ballast(full / "ballast", std::ios::binary);
        const std::string block(4096, 'b');
        // Flushing after each block makes a failed write show at once. With 256 KiB there is room
        // for at most 64 blocks of 4096 bytes, so the loop ends.
        while (ballast.write(block.data(), std::ssize(block)) && ballast.flush()) {
        }
    }
    // One error serves both folders, so a different sentence can come only from the path.
    const std::system_error inputOutput(EIO, std::generic_category(), "disk I/O error");
    const std::pair<std::string, std::string> cases[] = {
        {failureReason(inputOutput, full.path()), "the disk is full"},
        {failureReason(inputOutput, roomy.path()), "the disk could not be read or written"},
        {failureReason(TovrelStoreError::openFailed("unable to open database file"), full.path()), "the disk is full"},
        {failureReason(TovrelStoreError::openFailed("unable to open database file"), roomy.path()),
         "something unexpected went wrong"},
        {failureReason(TovrelStoreError::corruptedDatabase("malformed"), full.path()), "the database is damaged"},
        {failureReason(TovrelStoreError::storeLocked(), full.path()), "another Quellio is using the history"},
    };
    for (const auto& [reason, plain] : cases) EXPECT_EQ(reason, plain);
}

}  // namespace
}  // namespace quellio
