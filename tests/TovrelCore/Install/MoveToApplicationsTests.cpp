/*
 * Checks the decisions about where the application bundle lies and whether it can move into the
 * Applications folder. AppLocationGuard::issue names a problem with the location, plan turns
 * gathered facts into an install, a switch to the running copy or a fallback with a reason, and
 * explanation words such a fallback for the user. Facts and volume roots are passed in as values,
 * so no real volume or installed copy is needed.
 */
#include <gtest/gtest.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Install/MoveToApplications.h"

namespace quellio {
namespace {

using Facts = MoveToApplicationsFacts;
using Fallback = MoveToApplicationsFallback;
using Reason = Fallback::Reason;
using MoveToApplications::Install;
using MoveToApplications::OpenRunningCopy;

// The first two roots overlap. A path below /media/ada has to be measured from that root, since
// /media alone would make the volume /media/ada instead of /media/ada/Quellio 1.9.
const VolumeRoots kRoots{"/media/ada", "/media", "/Volumes"};

// Paths are resolved before they are matched: /opt/../media lies under /media, but /mediaX does
// not. Translocation takes precedence over a disk image, and --demo-store silences the guard if a
// value that is not empty follows.
TEST(AppLocationGuard, ObjectsOnlyToTranslocatedBundlesAndReadOnlyVolumes) {
    constexpr auto kImage = AppLocationIssue::mountedDiskImage;
    constexpr auto kTranslocated = AppLocationIssue::appTranslocation;
    const struct {
        const char* bundle;
        // Empty when it can't be told whether the volume is read-only; the guard then objects as
        // it does for true.
        std::optional<bool> isReadOnly;
        std::vector<std::string> arguments;
        std::optional<AppLocationIssue> issue;
    } cases[] = {
        {"/Volumes/Q/Quellio.app", true, {}, kImage},
        {"/media/ada/Q/Quellio.APP/", std::nullopt, {}, kImage},
        {"/opt/../media/Q/Quellio.app", true, {"--demo-store", ""}, kImage},
        {"/media/Q/Quellio.app", false, {}, std::nullopt},
        {"/mediaX/Quellio.app", true, {}, std::nullopt},
        {"/home/media/Quellio.app", true, {}, std::nullopt},
        {"/media/Q/build", true, {}, std::nullopt},
        {"/media/AppTranslocation/Quellio.app", true, {}, kTranslocated},
        {"/AppTranslocation/Quellio.app", true, {"--smoke-test"}, std::nullopt},
        {"/AppTranslocation/Quellio.app", true, {"--demo-store", "demo"}, std::nullopt},
    };
    for (const auto& each : cases) {
        const auto isReadOnly = [&](const auto&) { return each.isReadOnly; };
        EXPECT_EQ(AppLocationGuard::issue(each.bundle, each.arguments, isReadOnly, kRoots), each.issue) << each.bundle;
    }
}

TEST(MoveToApplications, PlansByTheFirstRuleThatApplies) {
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder / "Applications");
    // Lets one case name the destination folder by another spelling, so plan must resolve links to
    // see that the source is already there.
    std::filesystem::create_directory_symlink(folder / "Applications", folder / "link");
    // Describes a move with nothing in its way; the cases below change the facts they are about.
    const Facts usual{.sourceURL = "/media/ada/Quellio 1.9/Quellio.app",
                      .sourceExists = true,
                      .sourceVersion = "1.9",
                      .destinationURL = folder / "Applications/Quellio.app",
                      .destinationFolderIsWritable = true};
    // Also makes the folder unwritable, which shows that a running copy is judged before write
    // permission.
    const auto running = [](std::optional<std::string> version) {
        return [version](Facts& facts) {
            facts.destinationExists = facts.destinationIsRunning = true;
            facts.destinationFolderIsWritable = false;
            facts.destinationVersion = version;
        };
    };
    // Versions compare number by number. Against a source of 1.9, a running 1.10 is newer and 1.09
    // equal, so that copy is opened; 1.8.99 is older, and an unknown version is treated like an
    // older one.
    const std::pair<std::function<void(Facts&)>, MoveToApplicationsPlan> cases[] = {
        {[](Facts& facts) { facts.destinationIsRunning = true; }, Install{}},
        {[](Facts& facts) { facts.destinationExists = true; }, Install{.replacingExisting = true}},
        {[](Facts& facts) { facts.sourceVolumeIsDiskImage = true; }, Install{.ejectVolume = "/media/ada/Quellio 1.9"}},
        {[](Facts& facts) {
             facts.sourceVolumeIsDiskImage = true;
             // For a translocated bundle the plan names no volume to eject, although the disk
             // image fact is set.
             facts.issue = AppLocationIssue::appTranslocation;
         },
         Install{}},
        {[](Facts& facts) { facts.sourceExists = false; }, Fallback{Reason::sourceMissing}},
        {[&](Facts& facts) { facts.sourceURL = folder / "link/Quellio.app/"; },
         Fallback{Reason::alreadyInApplications}},
        {[](Facts& facts) { facts.destinationFolderIsWritable = false; }, Fallback{Reason::notWritable}},
        {running("1.10"), OpenRunningCopy{}},
        {running("1.09"), OpenRunningCopy{}},
        {running("1.8.99"), Fallback{Reason::existingCopyRunning}},
        {running(std::nullopt), Fallback{Reason::existingCopyRunning}},
    };
    for (const auto& each : cases) {
        Facts facts = usual;
        each.first(facts);
        EXPECT_EQ(MoveToApplications::plan(facts, kRoots), each.second) << "case " << &each - cases;
    }
}

TEST(MoveToApplications, FindsTheVolumeThatHoldsAPath) {
    EXPECT_EQ(MoveToApplications::diskImageVolume("/Volumes/Q/deep/Quellio.app", kRoots), "/Volumes/Q");
    // A root by itself is no volume, and a path that climbs out through .. is judged by where it
    // ends.
    EXPECT_EQ(MoveToApplications::diskImageVolume("/Volumes/", kRoots), std::nullopt);
    EXPECT_EQ(MoveToApplications::diskImageVolume("/Volumes/../opt/Quellio.app", kRoots), std::nullopt);
}

TEST(MoveToApplications, ExplainsWithATrimmedAndShortenedDetail) {
    const std::string start = "Quellio could not copy itself into your Applications folder";
    const std::string end = ". Your old copy, if any, is untouched.";
    EXPECT_EQ(MoveToApplications::explanation({Reason::copyFailed, " \n"}), start + end);
    // 160 characters remain after trimming. The é counts as one despite its two bytes in UTF-8,
    // which leaves room for 159 of the 500 letters.
    EXPECT_EQ(MoveToApplications::explanation({Reason::copyFailed, "\né" + std::string(500, 'x')}),
              start + " (é" + std::string(159, 'x') + ")" + end);
}

}  // namespace
}  // namespace quellio
