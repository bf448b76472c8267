#include <gmock/gmock.h>

#include <csignal>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/UserInput.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// The Quellio.app of this build, as a person would have downloaded it.
fs::path downloadedBundle(const QuellioHome& home) {
    const fs::path built = builtProgram("quellio").parent_path().parent_path() / "Quellio.app";
    // The same rule as for a copy that the system has moved aside for running it from a download.
    const fs::path downloaded = home.home / "Downloads/AppTranslocation/7C1D/Quellio.app";
    fs::create_directories(downloaded.parent_path());
    fs::copy(built, downloaded, fs::copy_options::recursive);
    return downloaded;
}

/// A process that runs this executable, which no test has started itself.
std::optional<pid_t> processRunning(const fs::path& executable) {
    for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
        std::error_code unreadable;
        if (fs::read_symlink(process.path() / "exe", unreadable) == executable) {
            return std::stoi(process.path().filename());
        }
    }
    return std::nullopt;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

TEST(DesktopInstall, ABundleStartedFromADownloadMovesItselfAndTheMovedCopyRuns) {
    const QuellioHome home;
    const fs::path downloaded = downloadedBundle(home);
    const fs::path moved = home.home / "Applications/Quellio.app";
    ChildProcess old({(downloaded / "bin/quellio").string()}, {.environment = home.environment()});

    // The alert's default button moves it.
    ASSERT_TRUE(waitUntil([&] {
        if (!fs::exists(moved)) userInput::press("Return");
        return fs::exists(moved);
    })) << old.errors();
    ASSERT_EQ(old.wait(), 0) << old.errors();

    std::optional<pid_t> copy;
    ASSERT_TRUE(waitUntil([&] { return (copy = processRunning(moved / "bin/quellio")).has_value(); }));
    // It runs far enough to hold the store, which the old copy never opened.
    EXPECT_TRUE(waitUntil([&] { return fs::exists(home.storeFolder() / "quellio.lock"); }));
    kill(*copy, SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return kill(*copy, 0) != 0; }));

    EXPECT_EQ(readFile(moved / "manifest.sha256"), readFile(downloaded / "manifest.sha256"));
    EXPECT_EQ(namesIn(moved.parent_path()), std::vector<std::string>{"Quellio.app"});
    const auto launcher = DesktopEntry::read(home.folder / "data/applications/app.quellio.Quellio.desktop");
    ASSERT_TRUE(launcher);
    EXPECT_EQ(launcher->value("Exec"), DesktopEntry::execValue(moved / "bin/quellio") + " %F");
}

TEST(DesktopInstall, ATamperedBundleIsRefusedAndLaunchesWhereItIs) {
    const QuellioHome home;
    const fs::path downloaded = downloadedBundle(home);
    const fs::path texts = downloaded / "share/quellio/Quellio_TovrelUI.bundle/en.json";
    writeFile(texts, readFile(texts) + " ");
    const fs::path oldCopy = writeFile(home.home / "Applications/Quellio.app/bin/quellio", "the old copy");
    const std::uint32_t desktop = userInput::focusedWindow();
    ChildProcess tampered({(downloaded / "bin/quellio").string()}, {.environment = home.environment()});

    // The first alert gets one Return once it has the keyboard: a Return pressed again would answer the next alert.
    ASSERT_TRUE(waitUntil([&] {
        if (userInput::focusedWindow() == desktop) return false;
        userInput::press("Return");
        return true;
    }));
    ASSERT_TRUE(waitUntil([&] { return tampered.errors().find("Move to Applications failed") != std::string::npos; }))
        << tampered.errors();
    EXPECT_THAT(tampered.errors(), HasSubstr("signatureInvalid(share/quellio/Quellio_TovrelUI.bundle/en.json has been "
                                             "changed)"));
    // "Continue Anyway", which Escape answers as well, launches the tampered copy where it is.
    ASSERT_TRUE(waitUntil([&] {
        userInput::press("Escape");
        return fs::exists(home.storeFolder() / "quellio.lock");
    })) << tampered.errors();
    EXPECT_TRUE(tampered.isRunning());

    EXPECT_EQ(readFile(oldCopy), "the old copy");
    EXPECT_EQ(namesIn(home.home / "Applications"), std::vector<std::string>{"Quellio.app"});
    tampered.signal(SIGTERM);
    EXPECT_EQ(tampered.wait(), 0) << tampered.errors();
}

TEST(DesktopInstall, AnInstalledQuellioFindsItsFilesAndTheDesktopFindsIt) {
    const QuellioHome home;
    const fs::path prefix = home.folder / "prefix with space";
    const fs::path build = builtProgram("quellio").parent_path().parent_path();
    const CommandResult install = runCommand({"cmake", "--install", build.string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.output << install.errors;

    const auto launcher = DesktopEntry::read(prefix / "share/applications/app.quellio.Quellio.desktop");
    ASSERT_TRUE(launcher);
    EXPECT_EQ(launcher->value("Exec"), "\"" + (prefix / "bin/quellio").string() + "\" %F");
    EXPECT_EQ(launcher->value("MimeType"), "application/x-quellio-backup;application/x-tovrel-backup;");
    for (const char* size : {"16x16", "32x32", "128x128", "256x256", "512x512"}) {
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / size / "apps/app.quellio.Quellio.png")) << size;
    }
    const std::string globs = readFile(prefix / "share/mime/globs2");
    EXPECT_THAT(globs, HasSubstr("application/x-quellio-backup:*.quelliobackup"));
    EXPECT_THAT(globs, HasSubstr("application/x-tovrel-backup:*.tovrelbackup"));

    // Its texts are found beside it.
    const CommandResult smokeTest =
        runCommand({(prefix / "bin/quellio").string(), "--smoke-test", "--demo-store", (home.folder / "demo").string()},
                   {.environment = home.environment()});
    EXPECT_EQ(smokeTest.output, "Quellio smoke test OK: 0 items, 0 pinboards (l10n=Quellio Ready)\n")
        << smokeTest.errors;
}

}  // namespace
}  // namespace quellio
