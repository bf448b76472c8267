/*
 * Runs the built program as a separate process and checks it from outside: by its error log, its
 * exit status, the files it leaves and the keys it answers. Tests that expect a normal start wait
 * until the program is capturing before they act, and then poll, since its log and files change in
 * its own time. A later launch on the same home is expected to exit by itself while the first goes
 * on running. The tests of later launches and of the log end with SIGTERM and expect status 0,
 * which shows that the signal was handled and did not kill the process.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/TestImages.h"
#include "Support/UserInput.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// The error_code overloads keep this from throwing when the folder comes or goes between two
// polls. A folder that exists but cannot be read counts as not empty, because is_empty answers
// false on an error.
bool isEmptyOrMissing(const fs::path& folder) {
    std::error_code error;
    return !fs::exists(folder, error) || fs::is_empty(folder, error);
}

TEST(DesktopLaunch, StartsWithALinkedHomeAndASecondLaunchReachesTheFirst) {
    const QuellioHome home(true);
    const EditorWindow editor;
    RunningQuellio first(home, {"--show-on-launch"});
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();
    EXPECT_EQ(countOf(first.errors(), "Stavel show"), 1);
    userInput::press("Escape");
    EXPECT_TRUE(fs::exists(home.folder / "home" / ".local" / "share" / "Quellio" / "quellio.sqlite"));

    RunningQuellio second(home);
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    // The first launch logged this once for --show-on-launch, so the second raises the count from
    // 1 to 2.
    EXPECT_TRUE(waitUntil([&] { return countOf(first.errors(), "Stavel show") == 2; })) << first.errors();
    EXPECT_TRUE(first.process().isRunning());

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

// A launch from a terminal over ssh or from cron has no runtime folder, or another one.
TEST(DesktopLaunch, ALaunchInAnotherEnvironmentReachesTheFirstOnTheSameStore) {
    const QuellioHome home;
    RunningQuellio first(home, {}, {{"XDG_RUNTIME_DIR", std::nullopt}});
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();

    const fs::path otherRuntime = home.folder / "other-run";
    fs::create_directory(otherRuntime);
    // The XDG specification wants a runtime folder to be open to its owner alone, mode 0700.
    fs::permissions(otherRuntime, fs::perms::owner_all);
    std::size_t shown = 0;
    for (const fs::path& runtime : {home.runtimeFolder(), otherRuntime}) {
        RunningQuellio later(home, {}, {{"XDG_RUNTIME_DIR", runtime.string()}});
        EXPECT_EQ(later.waitForExit(), 0) << later.errors();
        // Nothing was shown at the start, so the counts expected are 1 and then 2; an exact match
        // also catches a launch that shows the panel twice.
        EXPECT_TRUE(waitUntil([&] { return countOf(first.errors(), "Stavel show") == shown + 1; })) << runtime;
        ++shown;
        userInput::press("Escape");
    }
    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

// Only a backup is handed over: a running program has nothing to do with another file.
TEST(DesktopLaunch, ALaterLaunchRefusesWhatIsNoBackupAndHandsOverOnlyTheBackup) {
    const QuellioHome home;
    const fs::path notes = writeFile(home.folder / "notes.txt", "a shopping list\n");
    const fs::path backup = writeFile(home.folder / "Saved.quelliobackup", "TVEB, which the settings read further");
    RunningQuellio first(home);
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();
    const std::string refusal =
        "Quellio cannot open " + notes.string() + ": only an encrypted backup (a .quelliobackup file) can be opened\n";

    RunningQuellio refused(home, {notes.string()});
    EXPECT_EQ(refused.waitForExit(), 2);
    EXPECT_EQ(refused.errors(), refusal);

    // One usable file is enough for status 0, yet the refusal of the other is still printed.
    RunningQuellio handing(home, {notes.string(), backup.string()});
    EXPECT_EQ(handing.waitForExit(), 0) << handing.errors();
    EXPECT_EQ(handing.errors(), refusal);
    EXPECT_TRUE(waitUntil([&] { return countOf(first.errors(), "Settings window shown tab=Backup") == 1; }))
        << first.errors();
    // Without the tab in the text this counts the window on any tab, so a second one opened for
    // the notes would make it 2.
    EXPECT_EQ(countOf(first.errors(), "Settings window shown"), 1) << "the refused file asked for nothing";

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

TEST(DesktopLaunch, TheStartLogNamesTheShortcutAsThisDesktopDoes) {
    const QuellioHome home;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    // The space at the end makes the shortcut's name stop at V.
    EXPECT_THAT(quellio.errors(), testing::HasSubstr("Registered hotkey role=activateStavel shortcut=Super+Shift+V "));
    EXPECT_THAT(quellio.errors(), testing::Not(testing::ContainsRegex("Carbon|OSStatus|⌃|⌥|⌘|⇧")));

    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

TEST(DesktopLaunch, TerminationLeavesACheckpointedDatabaseAndNoExports) {
    const fs::path exports = fs::path("Quellio Exports");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const QuellioHome home;
        const EditorWindow editor;
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

        // Two images are pasted as files.
        const auto images = [&] { return std::ranges::count(quellio.clips(), "image", &StoredClip::kind); };
        for (const QColor color : {Qt::red, Qt::blue}) {
            // Waiting for each image to be stored keeps the second copy from replacing the first
            // on the clipboard before it is captured.
            const auto before = images();
            copyWithXclip(encodedImage(filledImage({40, 30}, color)), "image/png");
            ASSERT_TRUE(waitUntil([&] { return images() > before; }));
        }
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] { return quellio.errors().find("Stavel show") != std::string::npos; }));
        userInput::press("shift+Right");
        userInput::press("Return");
        // The exports must be there before the signal, or finding none afterwards would prove
        // nothing.
        ASSERT_TRUE(waitUntil([&] { return !isEmptyOrMissing(home.runtimeFolder() / exports); }));

        quellio.process().signal(signal);
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
        EXPECT_TRUE(isEmptyOrMissing(home.runtimeFolder() / exports)) << signal;
        const fs::path wal = home.storeFolder() / "quellio.sqlite-wal";
        // SQLite keeps pages not yet moved into the database in this file; a checkpoint on closing
        // removes it or leaves it with no bytes.
        EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0) << signal;
        EXPECT_FALSE(quellio.clips().empty());
    }
}

TEST(DesktopLaunch, ADamagedDatabaseIsSetAsideWhenThePersonChoosesToStartFresh) {
    const QuellioHome home;
    Bytes noise(4096, '\0');
    // The bytes run 0, 138, 25 and so on, repeating after 251, so the file lacks the header text
    // that SQLite looks for.
    for (std::size_t index = 0; index < noise.size(); ++index) noise[index] = static_cast<char>(index * 7919 % 251);
    writeFile(home.storeFolder() / "quellio.sqlite", noise);

    RunningQuellio quellio(home);
    // The alert's default button, with no backup to restore, starts fresh.
    ASSERT_TRUE(waitUntil([&] {
        // Pressed again at each poll, because the alert may not be up yet when the first key is
        // sent.
        userInput::press("Return");
        return fs::exists(home.storeFolder() / "Quarantine");
    })) << quellio.errors();
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    const auto quarantined = fs::directory_iterator(home.storeFolder() / "Quarantine")->path();
    // Equal bytes show that the damaged file was kept as it was, neither repaired nor cut short.
    EXPECT_EQ(readFile(quarantined / "quellio.sqlite"), noise);
}

}  // namespace
}  // namespace quellio
