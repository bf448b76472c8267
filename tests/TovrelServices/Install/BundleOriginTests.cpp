/*
 * Checks how a mounted disk image is told from other volumes, how it is ejected, and how a
 * translocated bundle's original path is chosen. Mount table, system tools and lookups are
 * replaced by text, small scripts and lambdas, so no image is mounted. Only the ejector test
 * starts processes: the watched program has to end before any output may appear.
 */
#include <gmock/gmock.h>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelServices/Install/DiskImageEjector.h"
#include "TovrelServices/Install/DiskImageVolumes.h"
#include "TovrelServices/Install/OriginalBundleLocator.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

TEST(DiskImageVolumes, OnlyLoopDevicesAreDiskImages) {
    const auto mountInfo = [] {
        // The optional fields before the dash number none to two, so the device must be found from
        // the dash on. Backslash 040 is an octal space, which gives "Quellio 1.2"; the last line
        // names a loop device but is too short to hold a mount point.
        return "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
               "40 22 7:0 / /media/ada/Quellio\\0401.2 ro shared:1 master:2 - iso9660 /dev/loop0 ro\n"
               "41 22 8:17 / /media/ada/Stick ro - vfat /dev/sdb1 ro\n"
               "cut short - x /dev/loop1\n";
    };
    EXPECT_THAT(DiskImageVolumes::mountPoints(mountInfo()), testing::ElementsAre("/media/ada/Quellio 1.2"));
    EXPECT_TRUE(DiskImageVolumes::isMountedDiskImage("/media/ada/Quellio 1.2/", mountInfo));
    EXPECT_FALSE(DiskImageVolumes::isMountedDiskImage("/media/ada/Stick", mountInfo));
}

TEST(DiskImageEjector, WaitsForTheProcessAndTreatsTheVolumeAsData) {
    const TemporaryFolder tools;
    fs::permissions(writeFile(tools / "findmnt", "#!/bin/sh\necho \"device of $5\""), fs::perms::owner_all);
    fs::permissions(writeFile(tools / "udisksctl", "#!/bin/sh\necho \"$1: $3\""), fs::perms::owner_all);
    // If a shell expanded this path, it would run the substitution; the expected output holds the
    // path letter for letter.
    const std::string volume = "/media/$(echo run); \"x\"";
    ChildProcess program({"sleep", "600"});

    std::vector<std::string> command = DiskImageEjector::arguments(program.pid(), volume);
    command.insert(command.begin(), "/bin/sh");
    ChildProcess ejector(command, {.environment = {{"PATH", tools.path().string() + ":/usr/bin:/bin"}}});
    EXPECT_FALSE(waitUntil([&] { return !ejector.output().empty(); }, 0.5));

    program.signal(SIGKILL);
    // Reaps the killed child, whose process id would otherwise live on as a zombie's.
    program.wait();
    EXPECT_EQ(ejector.wait(), 0);
    EXPECT_EQ(ejector.output(), "unmount: device of " + volume + "\nloop-delete: device of " + volume + "\n");
}

TEST(OriginalBundleLocator, TakesTheFirstCandidateThatExistsAndIsNotTranslocated) {
    const TemporaryFolder folder;
    const fs::path original = writeFile(folder / "Quellio.app", "");
    const fs::path bundle = writeFile(folder / "AppTranslocation/1/Quellio.app", "");
    const auto answering = [](fs::path path) { return [path](const fs::path&) { return path; }; };

    EXPECT_EQ(OriginalBundleLocator::resolve(bundle), bundle);
    EXPECT_EQ(OriginalBundleLocator::resolve(bundle, answering(folder / "gone"), answering(original)), original);
    // An answer that is the translocated bundle itself exists, yet is passed over for the next
    // one.
    EXPECT_EQ(OriginalBundleLocator::resolve(bundle, answering(bundle), answering(original)), original);
    EXPECT_EQ(OriginalBundleLocator::resolve("/opt/Quellio.app", answering(original)), "/opt/Quellio.app");
}

}  // namespace
}  // namespace quellio
