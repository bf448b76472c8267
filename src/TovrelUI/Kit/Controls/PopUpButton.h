#pragma once

#include <functional>
#include <vector>

#include "TovrelUI/Kit/Controls/PushButton.h"

class QMenu;

namespace quellio {

/// A choice of one among a few, shown as a button with the current option. The options only change on a click in its
/// menu: the wheel and the arrow keys do nothing, so that no setting changes by accident. Main thread only.
class PopUpButton : public PushButton {
public:
    explicit PopUpButton(std::vector<QString> options, const QString& accessibleName, QWidget* parent = nullptr);

    /// The person chose an option, also the one that was current. `setCurrentIndex` never calls this.
    std::function<void(int index)> onChoose;

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    /// The menu as it is offered, for tests and assistive technology.
    QMenu& menu() const { return *menu_; }

private:
    void showMenu();

    std::vector<QString> options_;
    int current_ = 0;
    QMenu* menu_;
};

}  // namespace quellio
