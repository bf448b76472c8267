/*
 * Draws and measures the loupe's capsule and round buttons on top of PressButton, whose hover
 * state they read while painting. Both take their fill from loupeButtonFill and their text or
 * symbol colour from foreground, so the two shapes react alike to theme, contrast and hover; a
 * primary capsule goes its own way with the accent colour and white content. The look is given at
 * construction, while a capsule's title and symbol can change later through setContent.
 */
#include "TovrelUI/Loupe/LoupeButtons.h"

#include <cmath>

#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

constexpr Font kTitleFont = Font::system(11.5, FontWeight::semibold);
constexpr qreal kSymbolPointSize = 10.5;
constexpr qreal kIconSide = 12;
constexpr qreal kIconGap = 4.5;
constexpr qreal kLeadingWithIcon = 8;
constexpr qreal kLeadingWithoutIcon = 10;
constexpr qreal kTrailing = 10;
constexpr int kHeight = 28;
// Half of kHeight, which makes the ends of the button full half circles; change the two together.
constexpr qreal kCornerRadius = 14;
constexpr qreal kHighContrastBorderWidth = 1.25;

QColor highContrastBorder(bool isDark) {
    return isDark ? white(0.5) : black(0.42);
}

// The resting opacity dims the colour only when the button is neither hovered nor in high
// contrast, so hovering brings the content to full strength.
QColor foreground(bool isDark, bool highContrast, bool isHovered, qreal restingOpacity) {
    const QColor color = TovrelTokens::Card::primaryTextColor(isDark);
    return highContrast || isHovered ? color : faded(color, restingOpacity);
}

}  // namespace

// High contrast gives opaque fills, so what lies behind cannot weaken the contrast; otherwise a
// thin veil of white or black lets the background through, and hovering thickens it.
QColor loupeButtonFill(bool isDark, bool highContrast, bool isHovered) {
    if (highContrast) {
        if (isDark) return QColor(isHovered ? 0x262C3D : 0x141822);
        return isHovered ? QColor(0xF4F6FA) : white();
    }
    return isDark ? white(isHovered ? 0.18 : 0.1) : black(isHovered ? 0.12 : 0.065);
}

LoupeActionButton::LoupeActionButton(const QString& title, std::optional<std::string> symbol, Style style,
                                     QWidget* parent)
    : PressButton(parent), style_(style) {
    setContent(title, std::move(symbol));
}

void LoupeActionButton::setContent(const QString& title, std::optional<std::string> symbol) {
    title_ = title;
    // The button's own text has its ampersands escaped so that Qt does not read them as shortcut
    // marks; title_ keeps the plain title for measuring, drawing and title().
    setText(escapedMnemonics(title));
    setAccessibleName(title);
    if (!symbol) {
        icon_.reset();
    } else if (icon_) {
        // An icon that already exists is kept and given the new name, which lets it animate the
        // change unless reduced motion is on.
        icon_->setSystemName(*symbol, !SystemAppearance::current().reduceMotion);
    } else {
        icon_.emplace(Symbol{*symbol, kSymbolPointSize, FontWeight::semibold}, [this] { update(); });
    }
    updateGeometry();
    update();
}

QSize LoupeActionButton::sizeHint() const {
    // A title 40 wide gives 24.5 + 40 + 10 = 74.5, rounded up to 75, with an icon, and 10 + 40 +
    // 10 = 60 without. paintLabel starts its content from the same constants, so both must change
    // together.
    const qreal leading = icon_ ? kLeadingWithIcon + kIconSide + kIconGap : kLeadingWithoutIcon;
    return {static_cast<int>(std::ceil(leading + textWidth(title_, kTitleFont) + kTrailing)), kHeight};
}

void LoupeActionButton::paintLabel(QPainter& painter) {
    const QRectF bounds = rect();
    const QColor fill = style_.isPrimary ? SystemColors::accentFor(style_.isDark)
                                         : loupeButtonFill(style_.isDark, style_.highContrast, isHovered());
    fillRounded(painter, bounds, kCornerRadius, fill);
    if (style_.highContrast && !style_.isPrimary) {
        strokeRounded(painter, bounds, kCornerRadius, highContrastBorder(style_.isDark), kHighContrastBorderWidth);
    }
    const QColor content =
        style_.isPrimary ? white() : foreground(style_.isDark, style_.highContrast, isHovered(), 0.86);
    qreal x = icon_ ? kLeadingWithIcon : kLeadingWithoutIcon;
    if (icon_) {
        icon_->paint(painter, QRectF(x, centeredTop(bounds, kIconSide), kIconSide, kIconSide), content);
        x += kIconSide + kIconGap;
    }
    // The title may run up to the right edge and is clipped there, without an ellipsis, when the
    // button is narrower than its hint.
    drawVerticallyCenteredText(painter, QRectF(x, 0, bounds.width() - x, bounds.height()), title_,
                               {.font = kTitleFont, .color = content, .lineBreak = LineBreak::clip});
}

LoupeIconButton::LoupeIconButton(std::string symbol, qreal size, bool isDark, bool highContrast, QWidget* parent)
    : PressButton(parent), symbol_(std::move(symbol)), size_(size), isDark_(isDark), highContrast_(highContrast) {}

QSize LoupeIconButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void LoupeIconButton::paintLabel(QPainter& painter) {
    const QRectF bounds = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(loupeButtonFill(isDark_, highContrast_, isHovered()));
    painter.drawEllipse(bounds);
    if (highContrast_) {
        strokeRounded(painter, bounds, kCapsule, highContrastBorder(isDark_), kHighContrastBorderWidth);
    }
    // A button of side 24 gets the 10.5 point symbol, one of side 26 the 11.5 point one.
    const Symbol symbol{symbol_, size_ < 26 ? 10.5 : 11.5, FontWeight::semibold};
    symbol.paint(painter, bounds, foreground(isDark_, highContrast_, isHovered(), 0.82));
}

}  // namespace quellio
