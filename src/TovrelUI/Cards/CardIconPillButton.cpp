/*
 * Draws a small pill button with a symbol and, where shown, a title. Two animated values drive its
 * look: one blends the fill towards its hover colour, the other fades from the previous content to
 * the new one. Both ask for a repaint as they change, and painting reads their current values.
 */
#include "TovrelUI/Cards/CardIconPillButton.h"

#include <QPainter>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

constexpr Font kFont = Font::system(10, FontWeight::semibold);
constexpr qreal kSymbolSize = 9.5;
constexpr qreal kTitleGap = 3;
constexpr qreal kCornerRadius = 6;
// The button's edge lies on the ring of a selected card; its fill stays clear of that.
constexpr qreal kFillInset = 2;
constexpr qreal kContentFadeDuration = 0.15;

}  // namespace

CardIconPillButton::CardIconPillButton(QWidget* parent)
    : PressButton(parent, {.pressedOpacity = 0.85}),
      hover_(0, [this] { update(); }),
      arrival_(1, [this] { update(); }) {
    setMouseTracking(true);  // or the strip would not hear of moves over the button
}

void CardIconPillButton::setContent(Content content, bool animated) {
    if (content == content_) return;
    // The old content is kept because it is still painted while it fades out. Without animation
    // `arrival_` goes straight to 1, which hides it at once.
    leavingContent_ = std::exchange(content_, std::move(content));
    setPlainToolTip(*this, content_.tooltip);
    setAccessibleName(content_.tooltip);
    arrival_.set(animated ? 0 : 1);
    arrival_.animateTo(1, kContentFadeDuration);
    update();
}

void CardIconPillButton::applyStyle(const QColor& foreground, const QColor& fill, const QColor& hoverFill) {
    foreground_ = foreground;
    fill_ = fill;
    hoverFill_ = hoverFill;
    // Set without animation, so a new style shows at once in the state that fits the pointer.
    hover_.set(isHovered() ? 1 : 0);
    update();
}

void CardIconPillButton::hoverDidChange() {
    hover_.animateUnlessMotionIsReduced(isHovered() ? 1 : 0);
}

void CardIconPillButton::paintLabel(QPainter& painter) {
    // The fill is painted once beneath both contents, so it stays steady while they fade.
    fillRounded(painter, inset(rect(), 0, kFillInset), kCornerRadius, blended(fill_, hoverFill_, hover_.value()));
    paintContent(painter, leavingContent_, 1 - arrival_.value());
    paintContent(painter, content_, arrival_.value());
}

void CardIconPillButton::paintContent(QPainter& painter, const Content& content, qreal opacity) const {
    if (opacity <= 0) return;
    const Symbol symbol{content.symbolName, kSymbolSize, FontWeight::semibold};
    const qreal titleWidth = showsTitle() ? kTitleGap + textWidth(content.title, kFont) : 0;
    // Symbol and title are centred as one group: in a width of 80, a symbol of 10 and a title part
    // of 33 leave 37, and 18.5 is rounded down to 18.
    const QRectF symbolBox(std::floor((width() - symbol.side() - titleWidth) / 2), 0, symbol.side(), height());
    painter.save();
    // Multiplied with the painter's opacity, so fading applied by the caller is kept.
    painter.setOpacity(painter.opacity() * opacity);
    symbol.paint(painter, symbolBox, foreground_);
    if (showsTitle()) {
        drawVerticallyCenteredText(painter, QRectF(symbolBox.right() + kTitleGap, 0, titleWidth, height()),
                                   content.title, {.font = kFont, .color = foreground_});
    }
    painter.restore();
}

}  // namespace quellio
