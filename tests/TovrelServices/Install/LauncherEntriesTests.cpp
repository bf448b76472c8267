/*
 * Checks that pointing the desktop at a moved bundle rewrites its launcher entry, while the
 * autostart entry is changed only if it exists and is switched on. The states of that entry are
 * tried in turn on the same file: absent, enabled for an old path, and hidden.
 */
#include <gmock/gmock.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"
#include "TovrelPlatform/Session/LoginItem.h"
#include "TovrelServices/Install/LauncherEntries.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

TEST(LauncherEntries, StartTheMovedCopyAndLeaveAutostartAsThePersonSetIt) {
    const TemporaryFolder folder;
    const fs::path bundle = folder / "Apps with space/Quellio.app";
    const std::string exec = DesktopEntry::execValue(bundle / "bin/quellio");
    // An entry left from before would hide whether pointTo creates one, which it must not do.
    fs::remove(loginItem::file());

    LauncherEntries::pointTo(bundle);
    const auto launcher = DesktopEntry::read(LauncherEntries::launcherFile());
    ASSERT_TRUE(launcher);
    // The launcher accepts files through %F; the autostart command checked below is the same path
    // without it.
    EXPECT_EQ(launcher->value("Exec"), exec + " %F");
    EXPECT_EQ(launcher->value("Icon"), (bundle / "share/icons/hicolor/256x256/apps/app.quellio.Quellio.png").string());
    EXPECT_THAT(launcher->value("MimeType"), testing::HasSubstr("application/x-quellio-backup"));
    EXPECT_FALSE(fs::exists(loginItem::file()));

    loginItem::enable("/old/Quellio.app/bin/quellio");
    LauncherEntries::pointTo(bundle);
    EXPECT_EQ(DesktopEntry::read(loginItem::file())->value("Exec"), exec);

    // An entry that the desktop's settings switched off stays as it is.
    writeFile(loginItem::file(), "[Desktop Entry]\nExec=/old/quellio\nHidden=true\n");
    LauncherEntries::pointTo(bundle);
    EXPECT_EQ(DesktopEntry::read(loginItem::file())->value("Exec"), "/old/quellio");
    fs::remove(loginItem::file());
}

}  // namespace
}  // namespace quellio
