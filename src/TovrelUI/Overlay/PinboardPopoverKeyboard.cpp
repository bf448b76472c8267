/*
 * Directs key presses into the name field of one registered window and holds typed text until that
 * field can take it. forward() edits the field directly, forwardOrKeep() falls back to the waiting
 * text, and takeStrayTyping() moves characters out of the model's search into it. The waiting text
 * goes into the field when focusNameField() next succeeds. Registration and text are static, so
 * the whole program shares one of each.
 */
#include "TovrelUI/Overlay/PinboardPopoverKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Keys/KeyPress.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Panel/StavelKeyMap.h"

namespace quellio::PinboardPopoverKeyboard {
namespace {

using namespace keyCodes;
using enum ModifierKeyChoice;

// A QPointer, so a destroyed window reads as null instead of dangling.
QPointer<QWidget>& registered() {
    static QPointer<QWidget> window;
    return window;
}

QLineEdit* nameField(QWidget& window) {
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        if (!field->isReadOnly() && field->isEnabled()) return field;
    }
    return nullptr;
}

void flushPending(QLineEdit& field) {
    if (pendingText().isEmpty()) return;
    // Emptied before the insert, so that a handler run by the insert cannot add the same text
    // twice.
    const QString text = std::exchange(pendingText(), {});
    field.insert(text);
}

/// Control characters, and the private-use range in which key events report function keys.
bool isTypedText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar character : text) {
        if (character.category() == QChar::Other_Control) return false;
        if (character.unicode() >= 0xF700 && character.unicode() <= 0xF8FF) return false;
    }
    return true;
}

}  // namespace

QWidget* window() {
    return registered().data();
}

void registerWindow(QWidget& window) {
    registered() = &window;
}

void unregisterWindow(const QWidget& window) {
    // A window that has been replaced must not clear its successor's registration or waiting text.
    if (registered().data() != &window && registered()) return;
    registered() = nullptr;
    pendingText().clear();
}

QString& pendingText() {
    static QString text;
    return text;
}

bool focusNameField(QWidget& window) {
    QLineEdit* field = nameField(window);
    if (!field) return false;
    if (!window.isActiveWindow()) {
        if (auto* overlay = dynamic_cast<OverlayWindow*>(&window); overlay && overlay->isVisible()) {
            overlay->bringToFront();
        }
    }
    if (!field->hasFocus()) {
        field->setFocus(Qt::OtherFocusReason);
        // Without focus the waiting text stays where it is for a later attempt.
        if (!field->hasFocus() && QApplication::focusWidget() != field) return false;
        // Done only when focus is gained: it drops a selection that the insert would replace, and
        // later calls leave the caret where the arrow keys put it.
        field->end(false);
    }
    flushPending(*field);
    return true;
}

bool forward(const KeyPress& key) {
    QWidget* target = window();
    if (!target) return false;
    if (key.has(command) || key.has(option) || key.has(control)) return false;
    // Also inserts the waiting text first, so earlier characters land before this key.
    if (!focusNameField(*target)) return false;
    QLineEdit* field = nameField(*target);
    if (!field) return false;
    switch (key.keyCode) {
        case kReturn:
        case kKeypadEnter: {
            // Sent as a real key event so that the field emits returnPressed, which submits the
            // editor.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QCoreApplication::sendEvent(field, &press);
            return true;
        }
        case kBackspace: field->backspace(); return true;
        case kForwardDelete: field->del(); return true;
        case kLeft: field->cursorBackward(false); return true;
        case kRight: field->cursorForward(false); return true;
        default: break;
    }
    const QString text = toQt(key.characters);
    if (!isTypedText(text)) return false;
    field->insert(text);
    return true;
}

bool forwardOrKeep(const KeyPress& key) {
    // False means that the key was neither used nor kept, so the caller may still handle it.
    if (forward(key)) return true;
    const auto character = StavelKeyMap::typedSearchCharacters(key);
    if (!character) return false;
    pendingText() += toQt(*character);
    return true;
}

void takeStrayTyping(AppModel& model, const std::string& searchBeforeMenu) {
    const std::string current = model.searchQuery().text;
    if (current == searchBeforeMenu) return;
    // With "ab" before and "abcd" now, "cd" is moved. If the old text is no longer the beginning,
    // the whole current text is taken.
    const std::string stray = current.starts_with(searchBeforeMenu) ? current.substr(searchBeforeMenu.size()) : current;
    pendingText() += toQt(stray);
    model.setSearchText(searchBeforeMenu);
}

}  // namespace quellio::PinboardPopoverKeyboard
