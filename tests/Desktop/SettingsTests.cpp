#include <gmock/gmock.h>

#include <csignal>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/UserInput.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// The role that the window with the keyboard gives itself, such as "sheet".
std::string focusedWindowRole() {
    const CommandResult result =
        runCommand({"xprop", "-id", std::to_string(userInput::focusedWindow()), "WM_WINDOW_ROLE"});
    const std::string& text = result.output;
    const auto open = text.find('"');
    return open == std::string::npos ? "" : text.substr(open + 1, text.rfind('"') - open - 1);
}

bool logged(const RunningQuellio& quellio, std::string_view line) {
    return quellio.errors().find(line) != std::string::npos;
}

TEST(DesktopSettings, AnEncryptedBackupHandedToASecondLaunchIsRefusedWithAWrongPassphraseAndRestoredWithTheRightOne) {
    const QuellioHome home;
    const fs::path backup = home.folder / "Handed Over.quelliobackup";
    {
        TovrelStore source(home.folder / "Source");
        source.createManualTextItem("restored from the backup");
        writeFile(backup, EncryptedBackupEnvelope::encrypt(source.exportBackupData(), "right passphrase"));
    }
    RunningQuellio first(home);
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();

    RunningQuellio second(home, {backup.string()});
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    ASSERT_TRUE(waitUntil([&] { return logged(first, "Settings window shown tab=Backup"); })) << first.errors();
    ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "sheet"; }));

    userInput::type("wrong passphrase");
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] { return logged(first, "Encrypted backup import failed: Incorrect passphrase"); }))
        << first.errors();
    EXPECT_TRUE(std::ranges::none_of(
        first.clips(), [](const StoredClip& clip) { return clip.plainText == "restored from the backup"; }));

    // The sheet stays, with an empty field that has the keyboard.
    userInput::type("right passphrase");
    userInput::press("Return");
    EXPECT_TRUE(first.waitForClip("restored from the backup")) << first.errors();
    EXPECT_TRUE(waitUntil([&] { return logged(first, "Imported an encrypted backup"); }));

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

}  // namespace
}  // namespace quellio
