#pragma once

#include <string>

#include <QString>

class QLineEdit;
class QWidget;

namespace quellio {

class AppModel;
struct KeyPress;

/// Brings typing into the pinboard editor. The editor is a window of its own, and the keys typed straight after the
/// shortcut that opens it reach the panel before the editor can take the keyboard: those are performed in its name
/// field once it exists, or kept in `pendingText` until it can take them, in the order typed. Main thread only.
namespace PinboardPopoverKeyboard {

/// The editor whose window registered last; null when none is open.
QWidget* window();
void registerWindow(QWidget& window);
/// Forgets the window, and what was waiting for it, unless another editor has registered since.
void unregisterWindow(const QWidget& window);

/// Characters typed for the name field that it has not received yet.
QString& pendingText();

/// Gives the editor's name field the focus and hands it what is pending; answers whether the field has the focus.
bool focusNameField(QWidget& window);
/// Performs a key that reached the panel in the name field. Answers whether it did; keys with Ctrl, Alt or Super,
/// control characters and function keys are left alone.
bool forward(const KeyPress& key);
/// Forwards the key, or else keeps it for the field when it types one letter, digit or punctuation mark. Answers
/// whether the key was taken.
bool forwardOrKeep(const KeyPress& key);

/// Moves what went into the search while a menu was open, after `searchBeforeMenu`, into `pendingText`, and puts the
/// search back as it was.
void takeStrayTyping(AppModel& model, const std::string& searchBeforeMenu);

}  // namespace PinboardPopoverKeyboard
}  // namespace quellio
