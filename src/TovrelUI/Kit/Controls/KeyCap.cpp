/*
 * Measures and paints a key's name on a rounded cap. The style does both, so other painters can
 * use it without a widget; `KeyCap` wraps it in a label of fixed size.
 */
#include "TovrelUI/Kit/Controls/KeyCap.h"

#include <algorithm>

#include <QPainter>
#include <QtMath>

#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

QSizeF KeyCapStyle::sizeFor(const QString& keys) const {
    // Short names share the minimum width, so that single keys line up.
    return {std::max(minimumWidth, textWidth(keys, font) + 2 * horizontalPadding),
            font.lineHeight() + 2 * verticalPadding};
}

void KeyCapStyle::paint(QPainter& painter, const QRectF& rect, const QString& keys) const {
    fillRounded(painter, rect, cornerRadius, resolved(fill));
    // The border is optional: an empty role is skipped, as calling it would throw.
    if (border) strokeRounded(painter, rect, cornerRadius, resolved(border), 1);
    drawVerticallyCenteredText(painter, inset(rect, horizontalPadding, 0), keys,
                               {.font = font, .color = resolved(color), .alignment = TextAlignment::center});
}

KeyCap::KeyCap(const QString& keys, KeyCapStyle style, QWidget* parent) : QLabel(parent), style_(std::move(style)) {
    // Keeps a key such as "<" from being read as markup.
    setTextFormat(Qt::PlainText);
    setText(keys);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KeyCap::sizeHint() const {
    const QSizeF size = style_.sizeFor(text());
    // Rounded up, since a fraction cut off would squeeze the text.
    return {qCeil(size.width()), qCeil(size.height())};
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    style_.paint(painter, rect(), text());
}

}  // namespace quellio
