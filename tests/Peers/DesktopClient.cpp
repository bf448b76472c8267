// Uses the desktop layer in whatever surroundings a test starts it in, and prints what it finds, a line at a time:
//   peer-DesktopClient                  shows and hides an overlay, then reports events until it is told to quit
//   peer-DesktopClient forward <store> <file>...
//   peer-DesktopClient reveal <file>
//   peer-DesktopClient hold-stavel-shortcut   holds Super+Shift+V as another application would, until it is told to
//   quit
//   peer-DesktopClient choose-file open|save   asks the desktop's file chooser for a backup file, and prints
//   "chosen PATH", "cancelled" or "unavailable"
//   peer-DesktopClient cover X Y WIDTH HEIGHT   maps a magenta window over that area that never takes the keyboard,
//   as a notification would, and prints "covering" once it is on screen; until it is told to quit

#include <iostream>

#include <QApplication>
#include <QWidget>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Files/FileChooser.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Keys/HotKeys.h"
#include "TovrelPlatform/Keys/KeyCodes.h"
#include "TovrelPlatform/Keys/SyntheticKeys.h"
#include "TovrelPlatform/Session/DesktopSession.h"
#include "TovrelPlatform/Session/SessionEvents.h"
#include "TovrelPlatform/Session/SingleInstance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

using namespace quellio;

namespace {

void reportSurroundings() {
    frontApplication::current();
    OverlayWindow panel(OverlayRole::panel);
    panel.show();
    std::cout << "front " << frontApplication::current().value_or(RunningApplication{.name = "none"}).name << '\n';
    panel.hide();
    std::cout << "dark " << SystemAppearance::current().isDark << '\n';
    std::cout << "typed " << syntheticKeys::post(keyCodes::kV, {}) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto problem = desktopSession::prepare()) {
        std::cerr << *problem << '\n';
        return 1;
    }
    const QApplication application(argc, argv);
    const Subscription wake = sessionEvents::observeWake([] { std::cout << "woke" << std::endl; });
    const Subscription termination = sessionEvents::observeTerminationRequest(QApplication::quit);

    if (arguments.empty()) {
        reportSurroundings();
    } else if (arguments[0] == "forward") {
        return SingleInstance::forward(arguments.at(1), {.files = {arguments.begin() + 2, arguments.end()}}) ? 0 : 1;
    } else if (arguments[0] == "reveal") {
        workspace::revealFile(arguments.at(1));
    } else if (arguments[0] == "open") {
        return workspace::openFile(arguments.at(1)) ? 0 : 1;
    } else if (arguments[0] == "cover") {
        QWidget cover(
            nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
        cover.setAttribute(Qt::WA_ShowWithoutActivating);
        cover.setPalette(QPalette(Qt::magenta));
        cover.setAutoFillBackground(true);
        cover.setGeometry(std::stoi(arguments.at(1)), std::stoi(arguments.at(2)), std::stoi(arguments.at(3)),
                          std::stoi(arguments.at(4)));
        cover.show();
        waitForDisplayServer();
        std::cout << "covering" << std::endl;
        return QApplication::exec();
    } else if (arguments[0] == "choose-file") {
        const fileChooser::Request request{.title = "Import Backup",
                                           .isSave = arguments.at(1) == "save",
                                           .proposedName = "Quellio-Backup.json",
                                           .folder = "/tmp",
                                           .filters = {{"Backups", {"*.json", "*.quelliobackup"}}}};
        fileChooser::choose(
            request,
            [](std::optional<std::filesystem::path> file) {
                std::cout << (file ? "chosen " + file->native() : "cancelled") << std::endl;
                QApplication::quit();
            },
            [] {
                std::cout << "unavailable" << std::endl;
                QApplication::quit();
            });
        return QApplication::exec();
    } else if (arguments[0] == "hold-stavel-shortcut") {
        const hotKeys::Registration held =
            hotKeys::add(keyCodes::kV, {ModifierKeyChoice::control, ModifierKeyChoice::shift}, [] {});
        std::cout << "held " << held.status << std::endl;
        const int status = QApplication::exec();
        hotKeys::remove(held.handle);
        return status;
    }
    return QApplication::exec();
}
