#include "TovrelUI/Kit/Controls/LineEdit.h"

#include <QInputMethodEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QtMath>

#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Kit/Controls/TextPasting.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

/// The stock line edit's room between its contents and its text, on each side.
constexpr int kHorizontalMargin = 2;
/// Wide enough for any text on one line.
constexpr qreal kUnboundedLineWidth = 0x01000000;

}  // namespace

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {
    kept_.setCacheEnabled(true);
    connect(this, &QLineEdit::textChanged, this, [this] { colourEmoji(); });
}

void LineEdit::colourEmoji() {
    // What is being composed would be lost, and a hidden text shows no emoji.
    if (isComposing_ || echoMode() != Normal) return;
    const QString& shown = text();
    const std::vector<text::CharacterRange> emoji =
        text::emojiCharacters({QStringView(shown).utf16(), static_cast<std::size_t>(shown.size())});
    if (emoji.empty() && !showsEmojiFormats_) return;
    showsEmojiFormats_ = !emoji.empty();
    // The stock field takes formats only from an input method, placed from the caret.
    QList<QInputMethodEvent::Attribute> formats;
    for (const text::CharacterRange& run : emoji) {
        formats.append({QInputMethodEvent::TextFormat, static_cast<int>(run.start) - cursorPosition(),
                        static_cast<int>(run.end - run.start), emojiFormat()});
    }
    QInputMethodEvent event(QString(), formats);
    QLineEdit::inputMethodEvent(&event);
}

bool LineEdit::event(QEvent* event) {
    return textPasting::intercept(*this, *event) || QLineEdit::event(event);
}

void LineEdit::setPlaceholder(const QString& text) {
    if (text == placeholder_) return;
    placeholder_ = text;
    keptWidth_ = -1;
    if (accessibleDescription().isEmpty() || accessibleDescription() == placeholder_) setAccessibleDescription(text);
    update();
}

bool LineEdit::showsPlaceholder() const {
    return !placeholder_.isEmpty() && text().isEmpty() && !isComposing_ &&
           !((alignment() & Qt::AlignHCenter) && hasFocus());
}

const QTextLayout& LineEdit::placeholderLayout(int width) {
    if (width != keptWidth_ || kept_.font() != font()) {
        keptWidth_ = width;
        kept_.clearLayout();
        kept_.setFont(font());
        kept_.setText(fontMetrics().elidedText(placeholder_, Qt::ElideRight, width));
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(placeholder_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        kept_.setTextOption(option);
        kept_.beginLayout();
        QTextLine line = kept_.createLine();
        line.setLineWidth(kUnboundedLineWidth);
        line.setPosition(QPointF(0, qCeil(QFontMetricsF(font()).leading())));
        kept_.endLayout();
    }
    return kept_;
}

bool LineEdit::paintsNothingOfItsOwn() const {
    const QBrush& ground = palette().base();
    return text().isEmpty() && !isComposing_ && !hasFocus() && !hasFrame() && ground.style() == Qt::SolidPattern &&
           ground.color().alpha() == 0;
}

void LineEdit::paintEvent(QPaintEvent* event) {
    if (!paintsNothingOfItsOwn()) QLineEdit::paintEvent(event);
    if (!showsPlaceholder()) return;

    // Where the stock line edit puts its placeholder: its contents less the text margins and its own, centred on a
    // line of the font's height, and aligned as the placeholder's own direction reads the field's alignment.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const int lineHeight = fontMetrics().height();
    const QRect lineRect(contents.x() + kHorizontalMargin, contents.y() + (contents.height() - lineHeight + 1) / 2,
                         contents.width() - 2 * kHorizontalMargin, lineHeight);
    const QTextLayout& layout = placeholderLayout(lineRect.width());
    const QTextLine line = layout.lineAt(0);
    const qreal height = line.y() + line.ascent() + line.descent();
    const Qt::LayoutDirection direction = placeholder_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment horizontal = QStyle::visualAlignment(direction, alignment()) & Qt::AlignHorizontal_Mask;
    qreal x = lineRect.x();
    if (horizontal & Qt::AlignRight) x += lineRect.width() - line.naturalTextWidth();
    if (horizontal & Qt::AlignHCenter) x += (lineRect.width() - line.naturalTextWidth()) / 2;

    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setPen(palette().placeholderText().color());
    layout.draw(&painter, QPointF(x, lineRect.y() + (lineRect.height() - height) / 2));
}

void LineEdit::inputMethodEvent(QInputMethodEvent* event) {
    isComposing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

}  // namespace quellio
