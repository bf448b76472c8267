#include "TovrelUI/Shell/MainEditMenu.h"

#include <QApplication>
#include <QMenu>

namespace quellio::MainEditMenu {
namespace {

struct EditCommand {
    const char* title;
    /// A slot that the text fields and editors of Qt all have.
    const char* slot;
    QKeySequence::StandardKey keys;
};

constexpr EditCommand kUndoCommands[] = {{"Undo", "undo", QKeySequence::Undo}, {"Redo", "redo", QKeySequence::Redo}};
constexpr EditCommand kClipboardCommands[] = {{"Cut", "cut", QKeySequence::Cut},
                                              {"Copy", "copy", QKeySequence::Copy},
                                              {"Paste", "paste", QKeySequence::Paste},
                                              {"Select All", "selectAll", QKeySequence::SelectAll}};

void add(QMenu& menu, const EditCommand& command) {
    QAction* action = menu.addAction(command.title);
    action->setShortcut(command.keys);
    // The menu shows the keys; the fields themselves answer them, so they must not become a second shortcut.
    action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(action, &QAction::triggered, [slot = command.slot] {
        if (QWidget* field = QApplication::focusWidget()) QMetaObject::invokeMethod(field, slot);
    });
}

}  // namespace

std::unique_ptr<QMenu> makeEditMenu() {
    auto menu = std::make_unique<QMenu>("Edit");
    for (const EditCommand& command : kUndoCommands) add(*menu, command);
    menu->addSeparator();
    for (const EditCommand& command : kClipboardCommands) add(*menu, command);
    return menu;
}

}  // namespace quellio::MainEditMenu
