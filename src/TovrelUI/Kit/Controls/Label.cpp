#include "TovrelUI/Kit/Controls/Label.h"

#include <algorithm>

#include <QPainter>
#include <QtMath>

namespace quellio {
namespace {

constexpr int kLeastWidth = 24;
constexpr qreal kDisabledOpacity = 0.45;

}  // namespace

Label::Label(const QString& text, LabelStyle style, QWidget* parent) : QLabel(parent), style_(std::move(style)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(style_.lineBreak == LineBreak::wordWrap || style_.lineBreak == LineBreak::characterWrap);
    setText(text);
}

Label* Label::paragraph(const QString& text, Font font, ColorRole color) {
    return new Label(text, {.font = font, .color = std::move(color), .lineBreak = LineBreak::wordWrap});
}

void Label::setColor(ColorRole color) {
    style_.color = std::move(color);
    update();
}

void Label::setLabelStyle(LabelStyle style) {
    style_ = std::move(style);
    setWordWrap(style_.lineBreak == LineBreak::wordWrap || style_.lineBreak == LineBreak::characterWrap);
    updateGeometry();
    update();
}

void Label::makeSelectable() {
    setFont(style_.font.toQFont());
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCursor(Qt::IBeamCursor);
}

QSize Label::sizeHint() const {
    if (isSelectable()) return QLabel::sizeHint();
    const QSizeF size = layoutIn({TextLayout::kUnbounded, TextLayout::kUnbounded}).size();
    return {qCeil(size.width()), qCeil(std::max(size.height(), style_.font.lineHeight()))};
}

QSize Label::minimumSizeHint() const {
    return {std::min(sizeHint().width(), kLeastWidth), qCeil(style_.font.lineHeight())};
}

int Label::heightForWidth(int width) const {
    if (isSelectable()) return QLabel::heightForWidth(width);
    return qCeil(layoutIn(QSizeF(width, TextLayout::kUnbounded)).size().height());
}

void Label::paintEvent(QPaintEvent* event) {
    if (isSelectable()) {
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, resolved(style_.color));
        if (colors != palette()) setPalette(colors);
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    const TextLayout layout = layoutIn(size());
    layout.paint(painter, QPointF(0, qFloor((height() - layout.size().height()) / 2)));
}

TextLayout Label::layoutIn(QSizeF box) const {
    const TextAttributes attributes{.font = style_.font,
                                    .color = resolved(style_.color),
                                    .alignment = style_.alignment,
                                    .lineBreak = style_.lineBreak,
                                    .maxLines = style_.maxLines,
                                    .lineSpacing = style_.lineSpacing};
    return {text(), attributes, box};
}

bool Label::isSelectable() const {
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

}  // namespace quellio
