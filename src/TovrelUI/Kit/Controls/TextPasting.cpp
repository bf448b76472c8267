/*
 * Reads the clipboard's text on a worker and puts it into a field once it is there. Events enter
 * through `intercept`, which leads the paste keys to `paste` and the context menu to `showMenu`,
 * whose Paste entry calls `paste` as well. All of them share one `State`, which holds the
 * pasteboard set by `usePasteboard` and the scope of the pastes under way. `editingOf`, `insert`
 * and `removeSelection` hide the difference between the two kinds of field.
 */
#include "TovrelUI/Kit/Controls/TextPasting.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Capture/CaptureOptions.h"

namespace quellio::textPasting {
namespace {

// The pasteboard is borrowed, not owned; `pastes` is what lets `usePasteboard` call off reads that
// still use it.
struct State {
    Pasteboard* pasteboard = nullptr;
    TaskScope pastes;
};

State& state() {
    static State shared;
    return shared;
}

/// What the menu needs to know of a field, and does to it, whichever kind it is.
struct Editing {
    // The defaults describe a field that permits nothing. `editingOf` returns them for a widget of
    // another kind, so `paste` stops early and every entry of the menu is disabled.
    bool isReadOnly = true;
    bool hasSelection = false;
    bool mayCopy = false;
    bool isUndoAvailable = false;
    bool isRedoAvailable = false;
    bool isEmpty = true;
};

Editing editingOf(const QWidget& field) {
    // A line that hides what is typed, such as a password, can have its selection deleted but not
    // cut or copied.
    if (const auto* line = qobject_cast<const QLineEdit*>(&field)) {
        return {.isReadOnly = line->isReadOnly(),
                .hasSelection = line->hasSelectedText(),
                .mayCopy = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal,
                .isUndoAvailable = line->isUndoAvailable(),
                .isRedoAvailable = line->isRedoAvailable(),
                .isEmpty = line->text().isEmpty()};
    }
    if (const auto* editor = qobject_cast<const QPlainTextEdit*>(&field)) {
        const bool hasSelection = editor->textCursor().hasSelection();
        return {.isReadOnly = editor->isReadOnly(),
                .hasSelection = hasSelection,
                .mayCopy = hasSelection,
                .isUndoAvailable = editor->document()->isUndoAvailable(),
                .isRedoAvailable = editor->document()->isRedoAvailable(),
                .isEmpty = editor->document()->isEmpty()};
    }
    return {};
}

// Whether the field is read-only is asked again here, because that may have changed while the text
// was on its way.
void insert(QWidget& field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        if (!line->isReadOnly()) line->insert(text);
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&field)) {
        if (!editor->isReadOnly()) editor->insertPlainText(text);
    }
}

void removeSelection(QWidget& field) {
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        // Without a selection `del` removes the character after the caret, so this relies on the
        // menu offering Delete only when something is selected.
        line->del();
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&field)) {
        editor->textCursor().removeSelectedText();
    }
}

void addEntry(QMenu& menu, const char* title, QKeySequence::StandardKey keys, bool isEnabled,
              std::function<void()> action) {
    QAction* entry = menu.addAction(title, std::move(action));
    entry->setShortcut(keys);
    entry->setEnabled(isEnabled);
}

/// Qt's own menu asks the clipboard's owner whether there is text to paste, and waits for the answer.
void showMenu(QWidget& field, QPoint globalPosition) {
    // The state is taken once, as the menu opens; the entries do not follow later changes.
    const Editing editing = editingOf(field);
    // `popup` returns at once, so the menu has to outlive this function. It deletes itself when
    // closed, or goes with the field if that is destroyed first.
    auto* menu = new QMenu(&field);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> target(&field);
    // Wraps a change so that it does nothing if the field is gone by the time the entry is chosen.
    const auto onField = [target](void (*change)(QWidget&)) {
        return [target, change] {
            if (target) change(*target);
        };
    };
    // `undo` is called by name because the two kinds of field share no base class that declares
    // it; both have it as a slot. The same holds for redo, cut, copy and select all below.
    addEntry(*menu, "Undo", QKeySequence::Undo, !editing.isReadOnly && editing.isUndoAvailable,
             onField([](QWidget& widget) { QMetaObject::invokeMethod(&widget, "undo"); }));
    addEntry(*menu, "Redo", QKeySequence::Redo, !editing.isReadOnly && editing.isRedoAvailable,
             onField([](QWidget& widget) { QMetaObject::invokeMethod(&widget, "redo"); }));
    menu->addSeparator();
    addEntry(*menu, "Cut", QKeySequence::Cut, !editing.isReadOnly && editing.mayCopy,
             onField([](QWidget& widget) { QMetaObject::invokeMethod(&widget, "cut"); }));
    addEntry(*menu, "Copy", QKeySequence::Copy, editing.mayCopy,
             onField([](QWidget& widget) { QMetaObject::invokeMethod(&widget, "copy"); }));
    addEntry(*menu, "Paste", QKeySequence::Paste, !editing.isReadOnly && clipboardListsText(), onField(paste));
    addEntry(*menu, "Delete", QKeySequence::Delete, !editing.isReadOnly && editing.hasSelection,
             onField(removeSelection));
    menu->addSeparator();
    addEntry(*menu, "Select All", QKeySequence::SelectAll, !editing.isEmpty,
             onField([](QWidget& widget) { QMetaObject::invokeMethod(&widget, "selectAll"); }));
    menu->popup(globalPosition);
}

}  // namespace

void usePasteboard(Pasteboard* pasteboard) {
    state().pasteboard = pasteboard;
    // Pastes begun with the earlier pasteboard are cancelled, also when null is passed to take it
    // back.
    state().pastes.cancel();
}

bool clipboardListsText() {
    const Pasteboard* pasteboard = state().pasteboard;
    const auto contents = pasteboard ? pasteboard->contents() : nullptr;
    return contents && contents->hasString();
}

void paste(QWidget& field) {
    const Pasteboard* pasteboard = state().pasteboard;
    // The contents are fetched now and handed to the worker, so the read is tied to what the
    // clipboard held when the paste was asked for. If that has changed in the meantime, the read
    // ends without text.
    auto contents = pasteboard ? pasteboard->contents() : nullptr;
    if (!contents || !contents->hasString() || editingOf(field).isReadOnly) return;
    runInBackground(
        state().pastes,
        [contents = std::move(contents)]() -> std::optional<PasteboardPayload> {
            try {
                return contents->string(CaptureLimits().maxPlainTextBytes);
            } catch (const PasteboardChangedError&) {
                return std::nullopt;  // what came after is pasted by the next paste
            }
        },
        [target = QPointer<QWidget>(&field)](std::optional<PasteboardPayload> text) {
            // Nothing is inserted if the field is gone, the read gave no text, or the text is
            // empty. An oversized text is dropped whole, not cut. The rest goes to wherever the
            // caret or selection is by now, not where it was at the key press.
            if (target && text && !text->isOversized && !text->bytes.empty()) insert(*target, toQt(text->bytes));
        });
}

bool intercept(QWidget& field, QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent&>(event).matches(QKeySequence::Paste)) return false;
            paste(field);
            // The event counts as taken even if `paste` had nothing to do; otherwise Qt would go
            // on to paste by itself.
            return true;
        // Taking the release is enough to stop Qt's paste of the primary selection; other buttons
        // pass through.
        case QEvent::MouseButtonRelease: return static_cast<QMouseEvent&>(event).button() == Qt::MiddleButton;
        case QEvent::ContextMenu: showMenu(field, static_cast<QContextMenuEvent&>(event).globalPos()); return true;
        default: return false;
    }
}

}  // namespace quellio::textPasting
