#include "TovrelUI/Panel/KeyableOverlayPanel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace quellio {
namespace {

class AccessiblePanel : public QAccessibleWidget {
public:
    explicit AccessiblePanel(KeyableOverlayPanel* panel) : QAccessibleWidget(panel, QAccessible::Window) {}

    QAccessibleInterface* focusChild() const override {
        const auto& focusedCard = static_cast<KeyableOverlayPanel*>(widget())->resultsAccessibilityFocus;
        QAccessibleInterface* card = focusedCard ? focusedCard() : nullptr;
        return card ? card : QAccessibleWidget::focusChild();
    }
};

QAccessibleInterface* makeAccessiblePanel(const QString&, QObject* object) {
    auto* panel = dynamic_cast<KeyableOverlayPanel*>(object);
    return panel ? new AccessiblePanel(panel) : nullptr;
}

}  // namespace

KeyableOverlayPanel::KeyableOverlayPanel() : OverlayWindow(OverlayRole::panel) {
    QAccessible::installFactory(makeAccessiblePanel);
    setWindowTitle("Quellio");
    focusObserver_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* current) { focusDidMove(current); });
}

KeyableOverlayPanel::~KeyableOverlayPanel() {
    disconnect(focusObserver_);  // the focus still moves while the base classes are torn down
}

void KeyableOverlayPanel::focusResults() {
    // Merely clearing the focus would make Qt hand it to the first control whenever the window gets the keyboard.
    // A window without the keyboard that holds its focus already would only have Qt announce it again.
    if (!isActiveWindow() && focusWidget() == this) return;
    setFocus();
}

QLineEdit* KeyableOverlayPanel::fieldEditor() const {
    return qobject_cast<QLineEdit*>(focusWidget());
}

bool KeyableOverlayPanel::isComposingText() const {
    return isComposingText_ && fieldEditor();
}

bool KeyableOverlayPanel::owns(const QWidget* widget) const {
    while (widget && widget != this) widget = widget->parentWidget();
    return widget == this;
}

void KeyableOverlayPanel::setAlpha(qreal alpha) {
    setWindowOpacity(alpha);
    if (isTransparent_ == (alpha == 0)) return;
    isTransparent_ = alpha == 0;
    updateShape();
}

QPainterPath KeyableOverlayPanel::outline() const {
    if (!isTransparent_) return OverlayWindow::outline();
    // An empty shape would mean no shape at all, so one pixel just outside the window stands for nothing.
    QPainterPath nothing;
    nothing.addRect(-1, -1, 1, 1);
    return nothing;
}

bool KeyableOverlayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        isComposingText_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    }
    return OverlayWindow::eventFilter(watched, event);
}

void KeyableOverlayPanel::focusDidMove(QWidget* current) {
    if (!current || current != fieldEditor()) return;
    isComposingText_ = false;
    current->installEventFilter(this);
    if (!allowAutomaticTextFieldFocus) focusResults();
}

}  // namespace quellio
