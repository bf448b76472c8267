/*
 * Draws its own bezel under a frameless line edit and watches what is typed. An edit passes
 * through `textWasEdited`, which cuts the text to the limit, if there is one, before `onEdit`
 * hears of it.
 */
#include "TovrelUI/Kit/Controls/TextField.h"

#include <algorithm>

#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

constexpr int kHeight = 28;
constexpr int kTextInset = 6;
constexpr qreal kCornerRadius = 7;

}  // namespace

TextField::TextField(const QString& placeholder, QWidget* parent) : LineEdit(parent) {
    setPlaceholder(placeholder);
    setAccessibleName(placeholder);
    setFont(TextStyle::kBody.toQFont());
    setFrame(false);
    setTextMargins(kTextInset, 0, kTextInset, 0);
    // Qt would otherwise fill the field with its base colour and cover the bezel painted beneath
    // the text.
    QPalette colors;
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    // `textEdited` is not emitted for `setText`, so the cut made in `textWasEdited` does not call
    // it again.
    connect(this, &QLineEdit::textEdited, this, [this] { textWasEdited(); });
}

QSize TextField::sizeHint() const {
    return {QLineEdit::sizeHint().width(), kHeight};
}

void TextField::paintEvent(QPaintEvent* event) {
    {
        // This painter has to end with its block, since the base class opens its own on the same
        // widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFieldBezel(painter, rect(), kCornerRadius, hasFocus());
    }
    LineEdit::paintEvent(event);
}

void TextField::textWasEdited() {
    const std::string typed = fromQt(text());
    if (characterLimit_ && text::isLongerThan(typed, *characterLimit_)) {
        // `setText` moves the caret to the end, so its place is kept from before. If the text was
        // cut to 10 and the caret stood at 12, it lands at 10.
        const int caret = cursorPosition();
        setText(toQt(text::prefix(typed, *characterLimit_)));
        setCursorPosition(std::min(caret, static_cast<int>(text().size())));
    }
    if (onEdit) onEdit(text());
}

void paintFieldBezel(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool isFocused) {
    fillRounded(painter, rect, cornerRadius, SystemColors::textBackground());
    if (isFocused) {
        strokeRounded(painter, rect, cornerRadius, SystemColors::accent(), 1.5);
    } else {
        const qreal opacity = SystemAppearance::current().increaseContrast ? 0.7 : 0.25;
        strokeRounded(painter, rect, cornerRadius, faded(SystemColors::secondaryLabel(), opacity), 1);
    }
}

}  // namespace quellio
