#include "TovrelUI/Shell/MainEditMenu.h"

#include <QApplication>
#include <QMenu>

#include "TovrelUI/Kit/Controls/TextPasting.h"

namespace quellio::MainEditMenu {
namespace {

struct EditCommand {
    const char* title;
    /// A slot that the text fields and editors of Qt all have. Pasting goes through our own pasteboard instead.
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
    QObject::connect(action, &QAction::triggered, [command] {
        QWidget* field = QApplication::focusWidget();
        if (!field) return;
        // Qt's own paste waits for the clipboard's owner, which may never answer.
        if (command.keys == QKeySequence::Paste) return textPasting::paste(*field);
        QMetaObject::invokeMethod(field, command.slot);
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
