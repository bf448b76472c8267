/*
 * Assembles the menu and ties each entry to the model or, for the last one, to the callback handed
 * in. Whether capture is paused is read once, while building; the calls themselves run when an
 * entry is chosen. The entries hold a reference to the model, so it must outlive the menu.
 */
#include "TovrelUI/Overlay/ToolbarMoreMenu.h"

#include <QMenu>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio::ToolbarMoreMenu {
namespace {

constexpr double kFiveMinutes = 300;
constexpr double kFifteenMinutes = 900;
constexpr double kOneHour = 3600;

}  // namespace

QMenu* build(AppModel& model, std::function<void()> quit, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // The returned pointer is no longer valid after the menu has closed, so a caller must not keep
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("New Text Clip", QKeySequence(Qt::CTRL | Qt::Key_N),
                    [&model] { model.setPresentingNewItem(true); });
    menu->addAction("New Pinboard", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                    [&model] { model.setPresentingNewPinboard(true); });
    menu->addSeparator();

    QMenu* pause = menu->addMenu("Pause Capture");
    if (model.isPaused()) pause->addAction("Resume Now", [&model] { model.resumeCapture(); });
    pause->addAction("For 5 minutes", [&model] { model.togglePause(kFiveMinutes); });
    pause->addAction("For 15 minutes", [&model] { model.togglePause(kFifteenMinutes); });
    pause->addAction("For 1 hour", [&model] { model.togglePause(kOneHour); });
    // Chosen during a pause this still means what it says; the key in the panel is the one that toggles.
    pause->addAction("Indefinitely", QKeySequence(Qt::CTRL | Qt::Key_T), [&model] { model.pauseIndefinitely(); });
    menu->addSeparator();

    menu->addAction(TovrelL10n::keyboardShortcutsMenu(), [&model] {
        // The loupe is closed before the sheet is asked for.
        model.closeLoupe();
        model.setPresentingShortcutsSheet(true);
    });
    // The handler is looked up when the entry is chosen, so one that is set after building still
    // counts.
    menu->addAction("Settings", QKeySequence(Qt::CTRL | Qt::Key_Comma), [&model] { callIfSet(model.onOpenSettings); });
    menu->addAction("Quit Quellio", QKeySequence(Qt::CTRL | Qt::Key_Q), std::move(quit));
    return menu;
}

}  // namespace quellio::ToolbarMoreMenu
