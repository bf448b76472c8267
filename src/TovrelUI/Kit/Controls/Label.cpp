/*
 * Measures and paints plain text through `TextLayout` rather than through QLabel's own drawing.
 * Size hints, `heightForWidth` and painting meet in `layoutIn`, so what a layout reserves and what
 * is drawn come from the same attributes. Once the text is selectable, QLabel takes over measuring
 * and painting, and only colour and font are handed to it. A heading gets its accessible element
 * from a factory that `markAsHeading` installs.
 */
#include "TovrelUI/Kit/Controls/Label.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QPainter>
#include <QtMath>

namespace quellio {
namespace {

constexpr int kLeastWidth = 24;
constexpr qreal kDisabledOpacity = 0.45;

/// A heading by role, so that a screen reader can move through a page by its sections; named by its text.
class HeadingElement : public QAccessibleWidget {
public:
    explicit HeadingElement(Label* label) : QAccessibleWidget(label, QAccessible::Heading), label_(label) {}

    static QAccessibleInterface* make(const QString&, QObject* object) {
        auto* label = dynamic_cast<Label*>(object);
        // Null tells Qt to go on to its other factories, so labels that are no headings keep their
        // usual element.
        return label && label->isHeading() ? new HeadingElement(label) : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && label_->accessibleName().isEmpty()) return label_->text();
        return QAccessibleWidget::text(kind);
    }

private:
    Label* label_;
};

}  // namespace

Label::Label(const QString& text, LabelStyle style, QWidget* parent) : QLabel(parent), style_(std::move(style)) {
    setTextFormat(Qt::PlainText);
    // QLabel never draws this text unless it is selectable, but the flag also makes its size
    // policy depend on width, without which layouts would not call `heightForWidth`.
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
    // The line height is the floor, so an empty label still takes up one line.
    return {qCeil(size.width()), qCeil(std::max(size.height(), style_.font.lineHeight()))};
}

QSize Label::minimumSizeHint() const {
    // A label narrower than 24 keeps its full width: 15 stays 15, while 200 may shrink to 24.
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
        // Setting a palette asks for another paint, so an unchanged one must not be set again from
        // here.
        if (colors != palette()) setPalette(colors);
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    const TextLayout& layout = layoutIn(size());
    // Centres the text on a whole pixel: a height of 20 with 17 of text gives 1.5, so it starts at
    // 1.
    layout.paint(painter, QPointF(0, qFloor((height() - layout.size().height()) / 2)));
}

const TextLayout& Label::layoutIn(QSizeF box) const {
    const TextAttributes attributes{.font = style_.font,
                                    .color = resolved(style_.color),
                                    .alignment = style_.alignment,
                                    .lineBreak = style_.lineBreak,
                                    .maxLines = style_.maxLines,
                                    .lineSpacing = style_.lineSpacing};
    return rememberedLayout(text(), attributes, box);
}

void Label::markAsHeading() {
    QAccessible::installFactory(HeadingElement::make);
    // Must be set before the query below, since the factory reads it when that query creates the
    // element.
    isHeading_ = true;
    // While a screen reader listens, setting the text has already made a plain element; the heading replaces it.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
    if (made && made->role() != QAccessible::Heading) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

bool Label::isSelectable() const {
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

}  // namespace quellio
