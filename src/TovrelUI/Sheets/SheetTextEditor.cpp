/*
 * Wraps a QPlainTextEdit in a widget that paints the border itself and keeps a draft and a
 * character tally in step with the document. The editor is filled before contentsChange is
 * connected, so the initial text is not taken for an edit. After that each change passes through
 * textDidChange, and text() relies on the draft having followed all of them.
 */
#include "TovrelUI/Sheets/SheetTextEditor.h"

#include <algorithm>

#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Kit/Controls/TextPasting.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

constexpr int kPadding = 6;
constexpr qreal kCornerRadius = 8;

bool hasUnitThatShows(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar unit) { return !unit.isSpace(); });
}

}  // namespace

SheetTextEditor::SheetTextEditor(Font font, std::string text, QWidget* parent)
    : QWidget(parent),
      editor_(new QPlainTextEdit(this)),
      draft_(std::move(text)),
      tally_(draft_.shown(), draft_.addedBreaks()) {
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(font.toQFont());
    setEmojiInColour(*editor_->document());
    // The editor paints no background of its own, so the bezel that paintEvent draws beneath it
    // shows through.
    editor_->viewport()->setAutoFillBackground(false);
    QPalette colors = editor_->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(colors);
    editor_->setPlainText(draft_.shown());
    length_ = static_cast<int>(draft_.shown().size());
    setFocusProxy(editor_);
    editor_->installEventFilter(this);
    // The mouse and the context menu reach the editor through its viewport.
    editor_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(editor_);
    connect(editor_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { textDidChange(position, removed, added); });
}

void SheetTextEditor::textDidChange(int position, int removed, int) {
    // The document counts its closing break in some changes; the draft and the tally keep to the text itself.
    const int length = editor_->document()->characterCount() - 1;
    // Say "abc" is replaced by "xy" and Qt reports 4 removed: the clamp gives 3, the new length is
    // 2, and added comes out as 2 - (3 - 3) = 2. Qt's own added count is therefore ignored.
    removed = std::clamp(removed, 0, length_ - position);
    const int added = length - (length_ - removed);
    length_ = length;
    QTextCursor cursor(editor_->document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    draft_.replace(position, removed, added);
    tally_.replace(position, removed, TextDraft::fromDocument(cursor.selectedText()));
    // Called last, so that a handler asking for the text or the count gets the state after the
    // change.
    if (onChange) onChange();
}

std::string SheetTextEditor::text() const {
    return draft_.result(TextDraft::fromDocument(editor_->document()->toRawText()));
}

bool SheetTextEditor::isBlank() const {
    // Going block by block stops at the first visible character and avoids copying a long text
    // whole.
    for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next()) {
        if (hasUnitThatShows(block.text())) return false;
    }
    return true;
}

bool SheetTextEditor::eventFilter(QObject* watched, QEvent* event) {
    if (textPasting::intercept(*editor_, *event)) return true;
    // The ring is painted by this widget while the focus belongs to the editor, so a focus change
    // has to request the repaint here.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();  // the focus ring
    return QWidget::eventFilter(watched, event);
}

void SheetTextEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFieldBezel(painter, rect(), kCornerRadius, editor_->hasFocus());
}

}  // namespace quellio
