/*
 * Checks the installation of an app bundle over an older one, using real files in a temporary
 * folder and replaceable move and trash operations. The fixture prepares a source that matches its
 * manifest and an old destination. Tests tamper with the source or swap an operation, run the
 * install, then compare the error, the installed bytes and what is left in the applications
 * folder. Each test gets a new fixture, so its changes do not reach the others.
 */
#include <gmock/gmock.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelServices/Install/AppMover.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Kind = AppMoverError::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

class AppMoverTest : public testing::Test {
protected:
    AppMoverTest() {
        writeFile(source / "bin/quellio", "new");
        // The manifest line is the hash, two spaces and the path relative to the bundle.
        writeFile(source / "manifest.sha256", sha256Hex("new") + "  bin/quellio\n");
        writeFile(destination / "bin/quellio", "old");
    }

    /// The error of an install that is expected to fail.
    std::pair<Kind, std::string> failure(bool replacingExisting = true) {
        try {
            AppMover(operations).install(source, destination, replacingExisting);
        } catch (const AppMoverError& error) {
            return {error.kind(), error.what()};
        }
        // Reached only when nothing was thrown. Exceptions of other types pass through and fail
        // the test too.
        throw std::logic_error("The install succeeded");
    }

    /// Makes that many moves fail, each with its number as the reason.
    void failMoves(int count) {
        // The lambda is mutable because it keeps its own count. With a count of 1, the first call
        // throws "move 1" and the second really moves, so the message shows which failure was
        // reported.
        operations.move = [count, calls = 0](const fs::path& from, const fs::path& to) mutable {
            if (++calls <= count) throw std::runtime_error("move " + std::to_string(calls));
            AppMover::Operations::live().move(from, to);
        };
    }

    Bytes installed() const { return readFile(destination / "bin/quellio"); }
    // Lists the whole parent folder, so a leftover partial copy beside the destination would show
    // up.
    std::vector<fs::path> applications() const { return {fs::directory_iterator(destination.parent_path()), {}}; }

    // Must stay declared before the two paths, which are built from it in declaration order.
    TemporaryFolder folder;
    fs::path source = folder / "volume/Quellio.app";
    fs::path destination = folder / "Applications/Quellio.app";
    AppMover::Operations operations = AppMover::Operations::live();
};

TEST_F(AppMoverTest, ReplacesTheOldCopyAndKeepsItInTheTrash) {
    std::optional<fs::path> trashed;
    operations.trash = [&](const fs::path& item) { return trashed = AppMover::Operations::live().trash(item); };
    AppMover(operations).install(source, destination, true);

    EXPECT_EQ(installed(), "new");
    EXPECT_THAT(applications(), ElementsAre(destination));
    ASSERT_TRUE(trashed);
    EXPECT_EQ(readFile(*trashed / "bin/quellio"), "old");
}

TEST_F(AppMoverTest, RefusesABundleThatDiffersFromItsManifest) {
    // The steps pile up on one source, so their order matters. When the link is added the binary
    // is still missing, yet the link is the expected complaint, and a missing manifest outranks
    // both.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { writeFile(source / "bin/quellio", "evil"); }, "bin/quellio has been changed"},
        {[&] { fs::remove(source / "bin/quellio"); }, "bin/quellio is missing"},
        {[&] { fs::create_directory_symlink(folder.path(), source / "lib"); }, "lib is not in the manifest"},
        {[&] { fs::remove(source / "manifest.sha256"); }, "the manifest is missing"},
    };
    for (const auto& [tamper, detail] : steps) {
        tamper();
        EXPECT_EQ(failure(), std::pair(Kind::signatureInvalid, std::string(detail)));
        EXPECT_EQ(installed(), "old");
        EXPECT_THAT(applications(), ElementsAre(destination));
    }
}

TEST_F(AppMoverTest, LeavesTheOldCopyInPlaceWhenAStepFails) {
    EXPECT_EQ(failure(/*replacingExisting=*/false).first, Kind::replaceFailed);

    failMoves(1);
    // Only the first move fails, so the second can put the old copy back. The error still carries
    // the first reason.
    EXPECT_EQ(failure(), std::pair(Kind::replaceFailed, std::string("move 1")));

    operations.trash = [](const fs::path&) -> std::optional<fs::path> { throw std::runtime_error("no trash"); };
    EXPECT_EQ(failure(), std::pair(Kind::replaceFailed, std::string("no trash")));

    // Comes last because the steps above need the source.
    fs::remove_all(source);
    EXPECT_EQ(failure().first, Kind::copyFailed);

    EXPECT_EQ(installed(), "old");
    EXPECT_THAT(applications(), ElementsAre(destination));
}

TEST_F(AppMoverTest, SaysSoWhenTheOldCopyCannotBePutBack) {
    // The first failure stops the new copy and the second stops the return of the old one, so the
    // folder ends up empty and the second reason is reported.
    failMoves(2);
    EXPECT_EQ(failure(), std::pair(Kind::oldCopyLeftInTrash, std::string("move 2")));
    EXPECT_THAT(applications(), IsEmpty());
}

TEST_F(AppMoverTest, SaysSoWhenTheTrashDidNotTellWhereTheOldCopyWent) {
    // The item really goes to the trash but its new path is withheld. One failed move is then
    // enough to lose the way back, so "move 1" is the reason here.
    operations.trash = [](const fs::path& item) -> std::optional<fs::path> {
        AppMover::Operations::live().trash(item);
        return std::nullopt;
    };
    failMoves(1);
    EXPECT_EQ(failure(), std::pair(Kind::oldCopyLeftInTrash, std::string("move 1")));
    EXPECT_THAT(applications(), IsEmpty());
}

}  // namespace
}  // namespace quellio
