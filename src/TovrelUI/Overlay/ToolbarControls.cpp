/*
 * Paints the toolbar's buttons from a value that describes them. The functions in `ToolbarLooks`
 * compute such a look from the colours of the moment, `setLook` stores and numbers it, and
 * `sizeHint` and `paintContent` both read it, so the two must agree on the parts, their widths and
 * the gaps. `paintLabel` stands in front of `paintContent` and keeps its result as a picture until
 * the look, the size, the scale, the hover or the appearance changes. `ToolbarChrome` supplies the
 * background unless the look brings its own solid fill.
 */
#include "TovrelUI/Overlay/ToolbarControls.h"

#include <algorithm>

#include <QAccessible>
#include <QLocale>
#include <QPainter>
#include <QtMath>

#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

constexpr qreal kHighContrastBorderWidth = 1.25;

// Opaque counterparts of the washes in `ToolbarChrome::fill`. As with those, hovering lightens the
// dark one and darkens the light one.
QColor solidFill(bool isDark, bool isHovered) {
    if (isDark) return colorFromHex(isHovered ? "#262C3D" : "#141822");
    return isHovered ? colorFromHex("#F4F6FA") : white();
}

}  // namespace

QColor ToolbarChrome::fill(const SystemAppearance& appearance) const {
    const bool highContrast = prefersHighContrast(appearance);
    // A quiet control at rest shows nothing, except under increased contrast, where it gets the
    // idle plate and `paint` adds a border.
    if (isQuiet && !isHovered && !isActive) return highContrast ? solidFill(appearance.isDark, false) : Qt::transparent;
    // Comes before the plates, so an active control keeps its tint under increased contrast and
    // reduced transparency. Hovering does not change that tint.
    if (isActive) return activeTint.value_or(SystemColors::accent(appearance));
    if (highContrast || appearance.reduceTransparency) return solidFill(appearance.isDark, isHovered);
    return appearance.isDark ? white(isHovered ? 0.16 : 0.09) : black(isHovered ? 0.11 : 0.06);
}

void ToolbarChrome::paint(QPainter& painter, const QRectF& rect, qreal cornerRadius,
                          const SystemAppearance& appearance) const {
    fillRounded(painter, rect, cornerRadius, fill(appearance));
    // Reduced transparency alone gives a solid plate without this border.
    if (prefersHighContrast(appearance)) {
        strokeRounded(painter, rect, cornerRadius, ink(appearance.isDark, 0.5, 0.42), kHighContrastBorderWidth);
    }
}

ToolbarButton::ToolbarButton(QWidget* parent) : PressButton(parent) {}

void ToolbarButton::setLook(ToolbarButtonLook look) {
    // An equal look returns before the number rises, so the kept picture stays valid and nothing
    // is repainted, however often a caller sets it.
    if (look == look_) return;
    // Measured while `look_` is still the old one, for the comparison after the assignment.
    const QSize before = sizeHint();
    // The first look that morphs creates the icon with its symbol already in place. The icon then
    // stays for the life of the button, and later looks only pass on a changed symbol name.
    if (look.morphsSymbol && !morph_) {
        morph_ = std::make_unique<ContextualSymbolIcon>(
            Symbol{look.symbol, look.symbolFont.size, look.symbolFont.weight}, [this] { update(); });
    } else if (morph_ && look.symbol != morph_->symbol().name) {
        morph_->setSystemName(look.symbol, isVisible());
    }
    look_ = std::move(look);
    // Part of the picture's key, where it stands for all the fields of the look. A change to
    // `look_` that did not raise it would leave the old picture on show.
    ++lookNumber_;
    if (sizeHint() != before) updateGeometry();
    update();
}

void ToolbarButton::setDescription(const QString& toolTip, const QString& accessibleName,
                                   const QString& accessibleHint) {
    setPlainToolTip(*this, toolTip);
    setAccessibleName(accessibleName);
    setAccessibleDescription(accessibleHint);
}

void ToolbarButton::setSelectedForAccessibility(bool isSelected) {
    // The state starts as not selected, so a button that is never selected returns here and is not
    // made checkable.
    if (isSelected == isSelected_) return;
    isSelected_ = isSelected;
    setCheckable(true);
    setChecked(isSelected);  // assistive technology reads the checked state as selected
    QAccessible::State state;
    // In this event the flag names the state that changed, not its new value, so it is set for a
    // deselection too.
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

// Measuring and drawing both use this, so the title is drawn in the width that was reserved for
// it.
qreal ToolbarButton::titleWidth() const {
    if (look_.title.isEmpty()) return 0;
    const qreal natural = textWidth(look_.title, look_.titleFont);
    return look_.maxTitleWidth ? std::min(natural, *look_.maxTitleWidth) : natural;
}

QSize ToolbarButton::sizeHint() const {
    // A side overrides the rest: paddings, title and minimum width do not count for a square
    // button.
    if (look_.side) return {qCeil(*look_.side), qCeil(*look_.side)};
    qreal width = look_.leadingPadding + look_.trailingPadding;
    int parts = 0;
    if (!look_.symbol.empty())
        width += Symbol{look_.symbol, look_.symbolFont.size, look_.symbolFont.weight}.side(), ++parts;
    if (!look_.title.isEmpty()) width += titleWidth(), ++parts;
    if (!look_.trailingSymbol.empty()) {
        width += Symbol{look_.trailingSymbol, look_.trailingSymbolFont.size, look_.trailingSymbolFont.weight}.side();
        ++parts;
    }
    // Spacing goes between parts only. Paddings of 10 and 10, a symbol 16 wide, a title 8 wide and
    // a spacing of 4 give 20 + 16 + 8 + 4 = 48. Without parts, the maximum keeps the number of
    // gaps from becoming -1.
    width += look_.spacing * std::max(parts - 1, 0);
    return {qCeil(std::max(width, look_.minimumWidth)), qCeil(look_.height)};
}

void ToolbarButton::paintLabel(QPainter& painter) {
    // A morphing symbol moves on its own clock, and a pressed button is scaled; neither is worth keeping.
    if (morph_ || !isOnWholeDevicePixels(painter)) return paintContent(painter);
    // The rounded fill and the title cost more to paint than a picture of them, and the toolbar repaints every frame.
    const SystemAppearance& appearance = SystemAppearance::current();
    const qreal scale = deviceScale(painter);
    // Zero is also the value of a real colour, so the key holds separately whether there is an
    // accent colour.
    const QRgb accent = appearance.accentColor ? appearance.accentColor->rgba() : 0;
    // The look number covers the colours that the look carries, but the chrome picks its fill and
    // border from the appearance while it paints, so the appearance's settings have to be in the
    // key too.
    const std::string key = bitmapKey(width(), height(), scale, lookNumber_, isHovered(), appearance.isDark,
                                      appearance.increaseContrast, appearance.reduceTransparency,
                                      appearance.differentiateWithoutColor, appearance.accentColor.has_value(), accent);
    if (key != pictureKey_) {
        picture_ = makeBitmap(size(), scale);
        QPainter picturePainter(&picture_);
        picturePainter.setRenderHint(QPainter::Antialiasing);
        paintContent(picturePainter);
        picturePainter.end();
        pictureKey_ = key;
    }
    painter.drawImage(QPointF(), picture_);
}

void ToolbarButton::paintContent(QPainter& painter) {
    const QRectF bounds = rect();
    const SystemAppearance& appearance = SystemAppearance::current();
    const qreal radius = look_.side ? kCapsule : look_.cornerRadius;
    // A solid fill replaces the chrome altogether, its border included.
    if (look_.solidFill) {
        const QColor fill = isHovered() && look_.hoveredSolidFill ? *look_.hoveredSolidFill : *look_.solidFill;
        fillRounded(painter, bounds, radius, fill);
    } else {
        // Hover is set on a copy. `look_` must stay as the caller gave it, or the same look would
        // no longer compare equal in `setLook`.
        ToolbarChrome chrome = look_.chrome;
        chrome.isHovered = look_.chromeFollowsHover && isHovered();
        chrome.paint(painter, bounds, radius, appearance);
    }
    if (look_.ring) strokeRounded(painter, bounds, radius, *look_.ring, look_.ringWidth);

    // A look with its own `symbolColor` keeps that colour on its symbol under the pointer; the
    // title and the trailing symbol take the hovered colour.
    const QColor content = isHovered() && look_.hoveredContentColor ? *look_.hoveredContentColor : look_.contentColor;
    const Symbol symbol{look_.symbol, look_.symbolFont.size, look_.symbolFont.weight};
    if (look_.side) {
        if (morph_) return morph_->paint(painter, bounds, look_.symbolColor.value_or(content));
        symbol.paint(painter, bounds, look_.symbolColor.value_or(content));
        return;
    }
    // The content sits in the middle of what the paddings leave, so a button stretched by a minimum width centres it.
    const QSize natural = sizeHint();
    qreal x = look_.leadingPadding + std::max(0.0, (bounds.width() - natural.width()) / 2);
    if (!look_.symbol.empty()) {
        const qreal side = symbol.side();
        symbol.paint(painter, {x, 0, side, bounds.height()}, look_.symbolColor.value_or(content));
        // The gap is added whether or not another part follows, which does no harm, since only a
        // part that is drawn reads `x`.
        x += side + look_.spacing;
    }
    if (!look_.title.isEmpty()) {
        const qreal width = titleWidth();
        drawVerticallyCenteredText(painter, {x, 0, width, bounds.height()}, look_.title,
                                   {.font = look_.titleFont, .color = content});
        x += width + look_.spacing;
    }
    if (!look_.trailingSymbol.empty()) {
        const Symbol chevron{look_.trailingSymbol, look_.trailingSymbolFont.size, look_.trailingSymbolFont.weight};
        chevron.paint(painter, {x, 0, chevron.side(), bounds.height()}, faded(content, look_.trailingSymbolOpacity));
    }
}

namespace ToolbarLooks {

// The content colours are fixed when the look is made, so a change of appearance needs a new look.
// The chrome reads the appearance only when it paints.
ToolbarButtonLook circle(const std::string& symbol, Font symbolFont, bool isQuiet) {
    const bool highContrast = prefersHighContrast();
    const QColor primary = SystemColors::label();
    return {.symbol = symbol,
            .symbolFont = symbolFont,
            .contentColor = faded(primary, highContrast ? 1
                                           : isQuiet    ? 0.72
                                                        : 0.8),
            .hoveredContentColor = primary,
            .side = 28,
            .chrome = {.isQuiet = isQuiet}};
}

ToolbarButtonLook tabPill(const QString& title, std::optional<QColor> tint, bool showsHistoryIcon, bool isActive,
                          bool isDropTargeted) {
    const QColor primary = SystemColors::label();
    // One colour serves as the fill of the active tab and as the ring under a drag.
    const QColor tintColor = tint.value_or(SystemColors::accent());
    // The measure is always taken in the semibold face, so a tab keeps its width when it becomes active.
    const qreal measured = textWidth(title, Font::system(12, FontWeight::semibold));
    ToolbarButtonLook look{
        .symbol = showsHistoryIcon ? "clock.arrow.circlepath" : "",
        .symbolFont = Font::system(10.5, FontWeight::semibold),
        .title = title,
        .titleFont = Font::system(12, isActive ? FontWeight::semibold : FontWeight::medium),
        .spacing = 6,
        .contentColor = isActive ? white() : primary,
        .symbolColor = isActive ? white() : faded(primary, 0.84),
        .leadingPadding = 12,
        .trailingPadding = 12,
        .cornerRadius = 14,
        .chrome = {.isActive = isActive, .activeTint = tintColor},
        .ring = isDropTargeted ? std::optional(tintColor) : std::nullopt,
        .ringWidth = 2,
    };
    // A title measured at 160 is framed at 150, which makes a tab without the clock 12 + 150 + 12
    // = 174 wide. The clock adds its own width and a gap; the 10.5 and the 6 in that sum repeat
    // `symbolFont` and `spacing` above and must change with them.
    if (measured > kTabTitleLimit) {
        look.maxTitleWidth = kTabTitleFrame;
        // A title that is framed is as wide as its frame, also where it needs a little less.
        look.minimumWidth = kTabTitleFrame + look.leadingPadding + look.trailingPadding +
                            (showsHistoryIcon ? Symbol{look.symbol, 10.5, FontWeight::semibold}.side() + 6 : 0);
    }
    return look;
}

ToolbarButtonLook stackButton(int count, bool isOpen) {
    const QColor primary = SystemColors::label();
    ToolbarButtonLook look{.symbol = "square.stack.3d.up",
                           .symbolFont = Font::system(12, FontWeight::semibold),
                           .contentColor = isOpen ? white() : faded(primary, 0.8),
                           .hoveredContentColor = isOpen ? white() : primary,
                           .chrome = {.isActive = isOpen}};
    // Zero and negative counts give a round button with the symbol alone. From one on it is a
    // pill, whose radius of 14 is half its default height of 28.
    if (count < 1) {
        look.side = 28;
        return look;
    }
    // Digits and separators follow the default locale, so 1234 reads "1,234" in American English.
    look.title = QLocale().toString(count);
    look.titleFont = Font::system(12, FontWeight::semibold);
    look.leadingPadding = 10;
    look.trailingPadding = 10;
    look.minimumWidth = 28;
    look.cornerRadius = 14;
    return look;
}

}  // namespace ToolbarLooks
}  // namespace quellio
