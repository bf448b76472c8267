/*
 * Checks the two ways the program gets onto a system: a downloaded bundle that moves itself to the
 * Applications folder, and an install by CMake into a prefix. The bundle tests start a copy of the
 * built bundle, answer its alerts by key presses, and then look at the files and processes that
 * result. The install test is one long sequence on a single prefix: install, check the files and
 * the desktop's databases, run the program, uninstall, and search what is left.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <set>

#include <QRegularExpression>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

/// The Quellio.app of this build, as a person would have downloaded it.
fs::path downloadedBundle(const QuellioHome& home) {
    // The program lies in the build's bin folder, so two steps up is the build folder:
    // build/bin/quellio leads to build/Quellio.app.
    const fs::path built = builtProgram("quellio").parent_path().parent_path() / "Quellio.app";
    // The same rule as for a copy that the system has moved aside for running it from a download.
    const fs::path downloaded = home.home / "Downloads/AppTranslocation/7C1D/Quellio.app";
    // The copy below creates the bundle's own folder but not the missing folders above it.
    fs::create_directories(downloaded.parent_path());
    // Tests work on a copy, so one that changes a file leaves the build's bundle as it was.
    fs::copy(built, downloaded, fs::copy_options::recursive);
    return downloaded;
}

/// A process that runs this executable, which no test has started itself.
std::optional<pid_t> processRunning(const fs::path& executable) {
    // Entries that are no process, have just ended or may not be read give an empty path, which
    // equals no executable. So only a numeric folder name reaches the conversion to a number.
    for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
        std::error_code unreadable;
        if (fs::read_symlink(process.path() / "exe", unreadable) == executable) {
            return std::stoi(process.path().filename());
        }
    }
    return std::nullopt;
}

// The order of the names is unspecified, which does not matter while callers expect a single one.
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
        // A Return sent before the alert is up is lost, so each poll sends another, until the
        // moved bundle exists.
        if (!fs::exists(moved)) userInput::press("Return");
        return fs::exists(moved);
    })) << old.errors();
    // The old copy must end by itself, and as a success, once it has handed over.
    ASSERT_EQ(old.wait(), 0) << old.errors();

    // The moved copy was started by the program, not by this test, so there is no child process to
    // ask: its number has to be found through its executable.
    std::optional<pid_t> copy;
    ASSERT_TRUE(waitUntil([&] { return (copy = processRunning(moved / "bin/quellio")).has_value(); }));
    // It runs far enough to hold the store, which the old copy never opened.
    EXPECT_TRUE(waitUntil([&] { return fs::exists(home.storeFolder() / "quellio.lock"); }));
    kill(*copy, SIGTERM);
    // Signal 0 delivers nothing and only asks whether the process exists. The call fails once the
    // process is gone, which stands in for waiting on a process that is not our child.
    EXPECT_TRUE(waitUntil([&] { return kill(*copy, 0) != 0; }));

    EXPECT_EQ(readFile(moved / "manifest.sha256"), readFile(downloaded / "manifest.sha256"));
    // Nothing half copied or set aside may stay beside the bundle.
    EXPECT_EQ(namesIn(moved.parent_path()), std::vector<std::string>{"Quellio.app"});
    const auto launcher = DesktopEntry::read(home.folder / "data/applications/app.quellio.Quellio.desktop");
    ASSERT_TRUE(launcher);
    // The launcher has to name the moved program, not the one in the download folder.
    EXPECT_EQ(launcher->value("Exec"), DesktopEntry::execValue(moved / "bin/quellio") + " %F");
}

TEST(DesktopInstall, ATamperedBundleIsRefusedAndLaunchesWhereItIs) {
    const QuellioHome home;
    const fs::path downloaded = downloadedBundle(home);
    const fs::path texts = downloaded / "share/quellio/Quellio_TovrelUI.bundle/en.json";
    // A space after the end leaves the JSON valid, so the program can still read its texts, but
    // the file no longer matches the manifest.
    writeFile(texts, readFile(texts) + " ");
    // Plain text stands in for an earlier installation, so any replacement by the refused bundle
    // would show.
    const fs::path oldCopy = writeFile(home.home / "Applications/Quellio.app/bin/quellio", "the old copy");
    // Taken before the launch: any other window with the keyboard later on is the alert.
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
        // Escape may be repeated, unlike Return above, because it is pressed only until the lock
        // file shows that the store is in use.
        userInput::press("Escape");
        return fs::exists(home.storeFolder() / "quellio.lock");
    })) << tampered.errors();
    EXPECT_TRUE(tampered.isRunning());

    EXPECT_EQ(readFile(oldCopy), "the old copy");
    // The refused move must also clear away whatever it had begun to copy.
    EXPECT_EQ(namesIn(home.home / "Applications"), std::vector<std::string>{"Quellio.app"});
    tampered.signal(SIGTERM);
    EXPECT_EQ(tampered.wait(), 0) << tampered.errors();
}

TEST(DesktopInstall, AnInstalledQuellioFindsItsFilesAndTheDesktopFindsIt) {
    const QuellioHome home;
    // The space makes the launcher's command need quotes, which the check of Exec below relies on.
    const fs::path prefix = home.folder / "prefix with space";
    const fs::path build = builtProgram("quellio").parent_path().parent_path();
    const CommandResult install = runCommand({"cmake", "--install", build.string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.output << install.errors;

    const auto launcher = DesktopEntry::read(prefix / "share/applications/app.quellio.Quellio.desktop");
    ASSERT_TRUE(launcher);
    EXPECT_EQ(launcher->value("Exec"), "\"" + (prefix / "bin/quellio").string() + "\" %F");
    EXPECT_EQ(launcher->value("MimeType"), "application/x-quellio-backup;application/x-tovrel-backup;");
    // Task bars and docks pair our windows with the entry by their class.
    {
        // A first launch opens the welcome window, which gives xprop a window to ask. It has a
        // home of its own, apart from the one used for the smoke test.
        const QuellioHome firstLaunch(/*isLinked=*/false, /*isFirstLaunch=*/true);
        RunningQuellio quellio(firstLaunch);
        ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "welcome"; })) << quellio.errors();
        const std::string windowClass =
            outputOf({"xprop", "-id", std::to_string(userInput::focusedWindow()), "WM_CLASS"});
        // WM_CLASS holds two strings, the instance and then the class; the second is the one that
        // must equal StartupWMClass.
        EXPECT_EQ(windowClass, "WM_CLASS(STRING) = \"quellio\", \"" + launcher->value("StartupWMClass") + "\"\n");
    }
    for (const char* icon : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"}) {
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / icon / "apps/app.quellio.Quellio.png")) << icon;
    }
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/app.quellio.Quellio.svg"));
    EXPECT_THAT(readFile(prefix / "share/mime/icons"), HasSubstr("application/x-quellio-backup:app.quellio.Quellio"));

    // Removing what the manifest lists removes Quellio: only the desktop's caches, which it rebuilt, are left.
    std::set<fs::path> listed;
    // CMake writes one installed path on each line; an empty piece from splitting at a line break
    // is no path.
    for (const QString& line : QString::fromStdString(readFile(build / "install_manifest.txt")).split('\n')) {
        if (!line.isEmpty()) listed.insert(line.toStdString());
    }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(prefix)) {
        const std::string relative = file.path().lexically_relative(prefix).string();
        // Everything under share/mime is generated from the files in packages: share/mime/globs2
        // counts as a cache, while a file in share/mime/packages must be listed.
        const bool isCache = relative == "share/applications/mimeinfo.cache" ||
                             (relative.starts_with("share/mime/") && !relative.starts_with("share/mime/packages/"));
        // Folders are passed over, as the manifest lists files.
        if (file.is_regular_file() && !isCache) {
            EXPECT_TRUE(listed.contains(file.path())) << relative;
        }
    }

    // The desktop's own checks pass where they are installed.
    const fs::path metainfo = prefix / "share/metainfo/app.quellio.Quellio.metainfo.xml";
    ASSERT_TRUE(fs::exists(metainfo));
    const std::pair<const char*, std::vector<std::string>> validators[] = {
        {"/usr/bin/desktop-file-validate", {(prefix / "share/applications/app.quellio.Quellio.desktop").string()}},
        {"/usr/bin/appstreamcli", {"validate", "--no-net", metainfo.string()}},
    };
    for (const auto& [validator, arguments] : validators) {
        // A validator that this system does not have is skipped, not counted as a failure.
        if (!fs::exists(validator)) continue;
        std::vector<std::string> command{validator};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CommandResult result = runCommand(command);
        EXPECT_EQ(result.status, 0) << validator << "\n" << result.output << result.errors;
    }

    // The manual page tells every flag that --help does.
    const std::string manual = outputOf({"gzip", "-dc", (prefix / "share/man/man1/quellio.1.gz").string()});
    const std::string help = outputOf({(prefix / "bin/quellio").string(), "--help"});
    // Takes lines indented by exactly two spaces that start with a long flag, and captures the
    // flag without its argument: "  --demo-store FOLDER" gives "--demo-store". The multiline
    // option lets ^ match at every line.
    static const QRegularExpression flagLine(R"(^  (--[a-z-]+))", QRegularExpression::MultilineOption);
    int flags = 0;
    for (const QRegularExpressionMatch& match : flagLine.globalMatch(QString::fromStdString(help))) {
        // Manual pages write a hyphen as \-, so --smoke-test is looked for as \-\-smoke\-test.
        const std::string roff = match.captured(1).replace("-", "\\-").toStdString();
        // A flag alone is set with .B, and one followed by an argument with .BI, which alternates
        // bold and italic.
        const bool isTold =
            manual.find("\n.B " + roff) != std::string::npos || manual.find("\n.BI " + roff) != std::string::npos;
        EXPECT_TRUE(isTold) << roff;
        ++flags;
    }
    // Without a minimum, a change in the layout of the help that matches no line would let the
    // loop pass with nothing checked.
    EXPECT_GE(flags, 9);

    // This database is generated from the installed packages, so finding the types here shows that
    // the install also refreshed it.
    const std::string globs = readFile(prefix / "share/mime/globs2");
    EXPECT_THAT(globs, HasSubstr("application/x-quellio-backup:*.quelliobackup"));
    EXPECT_THAT(globs, HasSubstr("application/x-tovrel-backup:*.tovrelbackup"));

    // Its texts are found beside it.
    const CommandResult smokeTest =
        runCommand({(prefix / "bin/quellio").string(), "--smoke-test", "--demo-store", (home.folder / "demo").string()},
                   {.environment = home.environment()});
    EXPECT_EQ(smokeTest.output, "Quellio smoke test OK: 0 items, 0 pinboards (l10n=Quellio Ready)\n")
        << smokeTest.errors;

    // Uninstalling leaves no file that names Quellio, in its name or in what it says, the desktop's caches included.
    const CommandResult uninstall = runCommand({"cmake", "--build", build.string(), "--target", "uninstall"});
    // The command names no prefix: the target has to know from the build folder what was installed
    // where.
    ASSERT_EQ(uninstall.status, 0) << uninstall.output << uninstall.errors;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(prefix)) {
        // Names are compared without the prefix, so that the test's own folders cannot cause a
        // match.
        const std::string relative = file.path().lexically_relative(prefix).string();
        EXPECT_EQ(text::lowercased(relative).find("quellio"), std::string::npos) << relative;
        if (file.is_regular_file()) {
            EXPECT_THAT(text::lowercased(readFile(file.path())), Not(HasSubstr("quellio"))) << relative;
        }
    }
}

}  // namespace
}  // namespace quellio
