/*
 * Lays out a preset's title, mark, key cap and summary in a column and paints the plate behind
 * them by hand. The chosen state is the button's checked state, while `shownSelection_` remembers
 * what the mark and cap were last built for. `setSelected` therefore does its work only when that
 * changes, and the constructor ends with it to bring a new card into its first state. Size
 * questions go to the layout, and hovering only repaints.
 */
#include "TovrelUI/Kit/Controls/ShortcutPresetCard.h"

#include <QBoxLayout>
#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/FocusRing.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {

ShortcutPresetCard::Look ShortcutPresetCard::welcomeLook() {
    return {.titleFont = Font::system(12.5, FontWeight::semibold),
            .summaryFont = Font::system(11),
            .markSize = 14,
            .markWeight = FontWeight::semibold,
            .cornerRadius = 11,
            .padding = 12,
            .selectedLightFill = 0.07,
            .selectedBorderWidth = 1.75};
}

ShortcutPresetCard::ShortcutPresetCard(GlobalShortcutPreset preset, Look look, QWidget* parent)
    : PressButton(parent), preset_(preset), look_(look) {
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    setAccessibleName(toQt(std::string(title(preset))));
    title_ = Label::paragraph(toQt(std::string(title(preset))), look_.titleFont);
    mark_ = new SymbolView({"circle", look_.markSize, look_.markWeight}, SystemColors::secondaryLabel);
    cap_ = new KeyCap(toQt(shortcutLabel(activateStavel(preset))));
    auto* summaryText =
        Label::paragraph(toQt(platformText(summary(preset))), look_.summaryFont, SystemColors::secondaryLabel);
    setLayout(padded(
        look_.padding,
        column(6, {row(6, {stretched(title_), {mark_, Qt::AlignTop}}), {cap_, Qt::AlignLeft}, summaryText, Spacer()})));
    // Presses and hovering must reach the card and not its labels. This has to follow `setLayout`,
    // which makes the widgets in the nested layouts children of the card; before it `findChildren`
    // would miss them.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // `shownSelection_` is still empty here and so equals neither true nor false: this call runs
    // in full and replaces the plain cap with the styled one.
    setSelected(false);
}

void ShortcutPresetCard::setSelected(bool isSelected) {
    if (shownSelection_ == isSelected) return;
    shownSelection_ = isSelected;
    setChecked(isSelected);
    mark_->setSymbol({isSelected ? "checkmark.circle.fill" : "circle", look_.markSize, look_.markWeight},
                     isSelected ? SystemColors::accent : SystemColors::secondaryLabel);
    // Losing its parent also takes the old cap out of the layout. The column then holds the title
    // row at 0 and the summary at 1, so inserting at 1 puts the new cap back between them.
    cap_->setParent(nullptr);
    delete cap_;
    cap_ = new KeyCap(toQt(shortcutLabel(activateStavel(preset_))),
                      {.font = Font::system(13, FontWeight::bold),
                       .color = isSelected ? SystemColors::accent : SystemColors::label,
                       .fill = isSelected ? washOf(SystemColors::accent, 0.14, 0.14)
                                          : washOf(SystemColors::secondaryLabel, 0.12, 0.12),
                       .horizontalPadding = 8,
                       .verticalPadding = 3,
                       .cornerRadius = 6});
    // The constructor's loop reached only the children of that time, so each new cap needs this
    // itself.
    cap_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cast relies on the constructor having set a `column`, which is a `QBoxLayout`.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, cap_, 0, Qt::AlignLeft);
    update();
}

QSize ShortcutPresetCard::sizeHint() const {
    return layout()->sizeHint();
}

QSize ShortcutPresetCard::minimumSizeHint() const {
    return layout()->minimumSize();
}

int ShortcutPresetCard::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

void ShortcutPresetCard::paintLabel(QPainter& painter) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool isDark = appearance.isDark;
    const bool contrast = appearance.increaseContrast;
    const QColor accent = SystemColors::accent(appearance);
    const QColor secondary = SystemColors::secondaryLabel(appearance);
    QColor fill;
    QColor border;
    qreal borderWidth = 1;
    // Being selected wins over being hovered, so a chosen card looks the same under the pointer.
    if (isSelected()) {
        fill = faded(accent, isDark ? 0.14 : look_.selectedLightFill);
        border = accent;
        borderWidth = contrast ? look_.selectedBorderWidth + 0.5 : look_.selectedBorderWidth;
    } else if (isHovered()) {
        fill = faded(secondary, isDark ? 0.16 : 0.11);
        border = faded(secondary, contrast ? 0.45 : 0.34);
    } else {
        fill = faded(secondary, isDark ? 0.10 : 0.06);
        border = faded(secondary, contrast ? 0.45 : 0.18);
    }
    // A pen is centred on its path, so half of it would fall outside the widget. With a border of
    // 1.75 the plate shrinks by 0.875 on each side, and a radius of 11 becomes 10.125, which keeps
    // the outer edge of the border at 11.
    const qreal inset = borderWidth / 2;
    const QRectF plate = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill);
    painter.setPen(QPen(border, borderWidth));
    painter.drawRoundedRect(plate, look_.cornerRadius - inset, look_.cornerRadius - inset);
    paintFocusRing(painter, *this, rect(), look_.cornerRadius);
}

}  // namespace quellio
