#include "TovrelServices/Install/LauncherEntries.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"
#include "TovrelPlatform/Session/LoginItem.h"

namespace quellio::LauncherEntries {
namespace {

namespace fs = std::filesystem;

constexpr char kLauncherIcon[] = "share/icons/hicolor/256x256/apps/app.quellio.Quellio.png";

std::string launcherText(const fs::path& bundle) {
    return text::concat("[Desktop Entry]\n", "Type=Application\n", "Name=Quellio\n", "GenericName=Clipboard Manager\n",
                        "Comment=Keeps a searchable history of what you copy\n",
                        "Exec=", DesktopEntry::execValue(MainBundle::executableIn(bundle)), " %F\n",
                        "Icon=", DesktopEntry::stringValue((bundle / kLauncherIcon).string()), "\n",
                        "Categories=Utility;\n", "MimeType=application/x-quellio-backup;application/x-tovrel-backup;\n",
                        "StartupNotify=false\n");
}

}  // namespace

fs::path launcherFile() {
    return userFolders::applicationSupport() / "applications" / (std::string(kOwnBundleID) + ".desktop");
}

void pointTo(const fs::path& bundle) {
    DesktopEntry::write(launcherFile(), launcherText(bundle));
    if (loginItem::isEnabled()) loginItem::enable(MainBundle::executableIn(bundle));
}

}  // namespace quellio::LauncherEntries
