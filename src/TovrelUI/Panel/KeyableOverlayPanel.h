#pragma once

#include <functional>

#include "TovrelPlatform/Windows/OverlayWindow.h"

class QAccessibleInterface;
class QLineEdit;

namespace quellio {

/// The card panel's window. The keyboard focus rests on the window itself, which stands for the cards, until the user
/// moves it into the search field or onto a control.
class KeyableOverlayPanel : public OverlayWindow {
public:
    KeyableOverlayPanel();
    ~KeyableOverlayPanel() override;

    /// While this is false a text field cannot take the focus. A left click in the panel sets it.
    bool allowAutomaticTextFieldFocus = true;
    /// The card that a screen reader should regard as focused; null for none.
    std::function<QAccessibleInterface*()> resultsAccessibilityFocus;

    /// Takes the keyboard focus back from whichever control has it.
    void focusResults();
    /// The text field that has the focus; null when there is none.
    QLineEdit* fieldEditor() const;
    /// Whether an input method is in the middle of composing text in that field.
    bool isComposingText() const;

    /// Whether `widget` is part of the panel, or of a window that has the panel as its parent, however far up. That is
    /// all that the loupe, a sheet or a popover needs for its keys to pass through the panel's keyboard map.
    bool owns(const QWidget* widget) const;

    /// Makes the window see-through. Without a compositor it stays as it is until 0, and then vanishes.
    void setAlpha(qreal alpha);

protected:
    QPainterPath outline() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusDidMove(QWidget* current);

    QMetaObject::Connection focusObserver_;
    bool isComposingText_ = false;
    bool isTransparent_ = false;
};

}  // namespace quellio
