/*
 * Draws a button with optional symbol and chevron, and lets a key press it from elsewhere in its
 * window. `metricsOf` turns the style into concrete measures for both `sizeHint` and painting, so
 * the two agree. Keys come by two ways: `keyPressEvent` handles Return on the focused button,
 * while an event filter on the window, installed at showing, catches the key named in the style
 * once it arrives there.
 */
#include "TovrelUI/Kit/Controls/PushButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/FocusRing.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

constexpr qreal kSymbolGap = 6;
constexpr qreal kDisabledOpacity = 0.45;

// A style with its defaults filled in. It is worked out anew at each use, so a changed style needs
// no cache cleared.
struct Metrics {
    Font font;
    int height;
    int padding;
    qreal cornerRadius;
    std::optional<Symbol> symbol;
    std::optional<Symbol> chevron;

    qreal leadingWidth() const { return symbol ? symbol->side() + kSymbolGap : 0; }
    qreal trailingWidth() const { return chevron ? chevron->side() + kSymbolGap : 0; }
};

// A value set in the style wins over the default for its size. A regular button without any is 26
// high with 12 of padding, and its symbol is 11.5 beside a font of 12.5.
Metrics metricsOf(const PushButtonStyle& style) {
    const bool isSmall = style.size == ControlSize::small;
    Metrics metrics{.font = style.font.value_or(Font::system(isSmall ? 11.5 : 12.5, FontWeight::medium)),
                    .height = style.height.value_or(isSmall ? 22 : 26),
                    .padding = style.horizontalPadding.value_or(isSmall ? 10 : 12),
                    .cornerRadius = style.cornerRadius.value_or(isSmall ? 6 : 7)};
    if (!style.symbol.empty()) metrics.symbol = Symbol{style.symbol, metrics.font.size - 1, FontWeight::medium};
    if (style.opensMenu) metrics.chevron = Symbol{"chevron.down", 8, FontWeight::bold};
    return metrics;
}

ButtonKey buttonKeyOf(const QKeyEvent& event) {
    // The keypad flag is masked out so that the keypad's Enter counts, while Shift+Return does
    // not. Repeats are dropped, or a held key would press again and again.
    if (event.modifiers() & ~Qt::KeypadModifier || event.isAutoRepeat()) return ButtonKey::none;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return ButtonKey::returnKey;
    return event.key() == Qt::Key_Escape ? ButtonKey::escape : ButtonKey::none;
}

}  // namespace

PushButton::PushButton(const QString& title, PushButtonStyle style, std::function<void()> action, QWidget* parent)
    : PressButton(parent), style_(std::move(style)) {
    onClick = std::move(action);
    setFocusPolicy(Qt::TabFocus);
    setTitle(title);
}

void PushButton::setTitle(const QString& title) {
    title_ = title;
    // The base class would read "&" as a mnemonic, so it gets the escaped text; measuring and
    // painting use `title_`.
    setText(escapedMnemonics(title));
}

void PushButton::setLook(ButtonLook look) {
    style_.look = look;
    // A repaint is enough, as no measure depends on the look.
    update();
}

QSize PushButton::sizeHint() const {
    const Metrics metrics = metricsOf(style_);
    const qreal content = metrics.leadingWidth() + textWidth(title_, metrics.font) + metrics.trailingWidth();
    // A regular button with a title 50.3 wide and no symbols is 51 + 24 = 75 wide.
    return {qCeil(content) + 2 * metrics.padding, metrics.height};
}

void PushButton::paintLabel(QPainter& painter) {
    // Multiplied in, so that an opacity already set on the painter still counts.
    if (!isEnabled()) painter.setOpacity(painter.opacity() * kDisabledOpacity);
    paintBezel(painter);

    const Metrics metrics = metricsOf(style_);
    const QColor color = contentColor();
    // Extra width is split between the sides, which keeps symbol, title and chevron together in
    // the middle: 100 wide with a hint of 80 gives an inset of 12 + 10 = 22. A button narrower
    // than its hint keeps its padding, and the title loses the room.
    const qreal spare = std::max(0, width() - sizeHint().width());
    const QRectF content = inset(rect(), metrics.padding + spare / 2, 0);
    if (const auto& symbol = metrics.symbol) {
        symbol->paint(painter, QRectF(content.left(), 0, symbol->side(), height()), color);
    }
    if (const auto& chevron = metrics.chevron) {
        chevron->paint(painter, QRectF(content.right() - chevron->side(), 0, chevron->side(), height()), color);
    }
    drawVerticallyCenteredText(painter, content.adjusted(metrics.leadingWidth(), 0, -metrics.trailingWidth(), 0),
                               title_, {.font = metrics.font, .color = color});
    paintFocusRing(painter, *this, rect(), metrics.cornerRadius);
}

void PushButton::paintBezel(QPainter& painter) const {
    const SystemAppearance& appearance = SystemAppearance::current();
    const qreal radius = metricsOf(style_).cornerRadius;
    if (style_.look == ButtonLook::prominent) {
        fillRounded(painter, rect(), radius, blended(SystemColors::accent(), white(), isHovered() ? 0.1 : 0));
    } else {
        const qreal hover = isHovered() ? 0.05 : 0;
        fillRounded(painter, rect(), radius, ink(appearance.isDark, 0.11 + hover, 0.065 + hover));
    }
    if (appearance.increaseContrast) strokeRounded(painter, rect(), radius, ink(appearance.isDark, 0.5, 0.42), 1.25);
}

QColor PushButton::contentColor() const {
    if (style_.look == ButtonLook::prominent) return white();
    return style_.look == ButtonLook::destructive ? SystemColors::red() : SystemColors::label();
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    // Without a focus ring, Return goes to the base class like other keys.
    if (buttonKeyOf(*event) == ButtonKey::returnKey && showsFocusRing(*this)) {
        click();
    } else {
        PressButton::keyPressEvent(event);
    }
}

void PushButton::showEvent(QShowEvent* event) {
    // A key that no control wants travels up to the window.
    if (style_.key != ButtonKey::none) window()->installEventFilter(this);
    PressButton::showEvent(event);
}

bool PushButton::eventFilter(QObject* window, QEvent* event) {
    // The filter stays installed after the button is hidden or moved to another window; these
    // checks make it pass such events on.
    if (event->type() != QEvent::KeyPress || window != this->window() || !isVisible()) return false;
    if (buttonKeyOf(*static_cast<QKeyEvent*>(event)) != style_.key) return false;
    // A disabled button still takes its key, or Escape would close a dialog that must stay open.
    event->accept();
    click();
    return true;
}

}  // namespace quellio
