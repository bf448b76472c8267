/*
 * Builds one checkable action per option in an exclusive group and keeps title, description and
 * check mark in step through `setCurrentIndex`. A click opens the menu; a triggered action first
 * updates the button and then calls `onChoose`, so the callback already sees the new index.
 */
#include "TovrelUI/Kit/Controls/PopUpButton.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "TovrelUI/Kit/Controls/PlainText.h"

namespace quellio {

PopUpButton::PopUpButton(std::vector<QString> options, const QString& accessibleName, QWidget* parent)
    : PushButton(options.empty() ? QString() : options.front(), {.opensMenu = true}, {}, parent),
      options_(std::move(options)),
      menu_(new QMenu(this)) {
    setAccessibleName(accessibleName);
    auto* group = new QActionGroup(menu_);
    for (int index = 0; index < std::ssize(options_); ++index) {
        QAction* action = menu_->addAction(escapedMnemonics(options_[index]));
        action->setCheckable(true);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, this, [this, index] {
            setCurrentIndex(index);
            if (onChoose) onChoose(index);
        });
    }
    onClick = [this] { showMenu(); };
    setCurrentIndex(0);
}

void PopUpButton::setCurrentIndex(int index) {
    // An index out of range changes nothing, which also lets the constructor pass 0 when there are
    // no options.
    if (index < 0 || index >= std::ssize(options_)) return;
    current_ = index;
    setTitle(options_[index]);
    setAccessibleDescription(options_[index]);
    // Checking an action emits `toggled` but not `triggered`, so `onChoose` stays silent here.
    menu_->actions()[index]->setChecked(true);
    updateGeometry();
}

void PopUpButton::showMenu() {
    menu_->setMinimumWidth(width());
    menu_->popup(mapToGlobal(QPoint(0, 0)), menu_->actions()[current_]);  // the current option over the button
}

}  // namespace quellio
