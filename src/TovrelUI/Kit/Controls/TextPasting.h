#pragma once

class QEvent;
class QWidget;

namespace quellio {
class Pasteboard;
}

/// Pasting into our text fields and editors through our own pasteboard. Qt's clipboard waits on the main thread for
/// the application that owns the clipboard, which may never answer; here the text is read on a worker, within the
/// capture's size limit, and arrives when it arrives. Main thread only.
namespace quellio::textPasting {

/// Until it is given, nothing is pasted. It must outlive every paste under way, or be taken back first.
void usePasteboard(Pasteboard* pasteboard);

/// Whether the clipboard lists text, as far as is known without asking its owner.
bool clipboardListsText();

/// Replaces the selection of `field`, a `QLineEdit` or a `QPlainTextEdit`, with the clipboard's text once that has
/// arrived, if the field is still there and may be edited.
void paste(QWidget& field);

/// Takes over the events that would make Qt read the clipboard itself: the paste keys, the middle button (the primary
/// selection, which is not pasted) and the context menu, which becomes ours. True when the event was taken.
bool intercept(QWidget& field, QEvent& event);

}  // namespace quellio::textPasting
