/*
 * Builds the Edit menu and triggers its entries against a real line edit, to show that they act on
 * whichever widget has the keyboard focus. The steps build on each other: undo needs the cut
 * before it, and redo needs the undo.
 */
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenu>

#include "Support/Core/Wait.h"
#include "TovrelUI/Shell/MainEditMenu.h"

namespace quellio {
namespace {

QAction* entry(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) return action;
    }
    return nullptr;
}

TEST(MainEditMenu, ActsOnTheFieldThatHasTheKeyboard) {
    const auto menu = MainEditMenu::makeEditMenu();
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(titles, QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(entry(*menu, "Redo")->shortcut(), QKeySequence(QKeySequence::Redo));

    QLineEdit field("words to cut");
    field.show();
    field.activateWindow();
    field.setFocus();
    // Focus arrives only once the window system has activated the window, and until then the
    // entries would have no field to act on.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &field; }));

    entry(*menu, "Select All")->trigger();
    EXPECT_EQ(field.selectedText(), "words to cut");
    // Six characters are "words " with its space, which leaves "to cut".
    field.setSelection(0, 6);
    entry(*menu, "Cut")->trigger();
    EXPECT_EQ(field.text(), "to cut");
    entry(*menu, "Undo")->trigger();
    EXPECT_EQ(field.text(), "words to cut");
    entry(*menu, "Redo")->trigger();
    EXPECT_EQ(field.text(), "to cut");
}

}  // namespace
}  // namespace quellio
