/*
 * Measures and paints the panel and entries of a menu from a QStyleOptionMenuItem, holding no
 * state of its own. `entrySize` and `paintEntry` share the same padding and column widths, so a
 * change to one of these constants moves both the room reserved and what is drawn in it. Painter
 * settings are saved and restored around each panel and entry, because the painter belongs to the
 * caller.
 */
#include "TovrelUI/Kit/Controls/MenuLook.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOption>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio::MenuLook {
namespace {

constexpr int kEntryHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kEntryPadding = 10;
constexpr int kCheckColumnWidth = 18;
constexpr int kIconSide = 16;
constexpr int kIconColumnWidth = kIconSide + 7;
constexpr int kShortcutGap = 28;
constexpr qreal kHighlightRadius = 5;

// Depends on the whole menu rather than on this entry, so titles line up whether or not their own
// entry can be checked.
int checkColumnWidth(const QStyleOptionMenuItem& entry) {
    return entry.menuHasCheckableItems ? kCheckColumnWidth : 0;
}

// With checkable items and icons in the menu, a title starts 18 + 23 = 41 pixels into the content;
// with neither, at 0.
int titleIndent(const QStyleOptionMenuItem& entry) {
    return checkColumnWidth(entry) + (entry.maxIconWidth > 0 ? kIconColumnWidth : 0);
}

void paintEntryContent(QPainter& painter, const QStyleOptionMenuItem& entry, bool isHighlighted) {
    const bool isEnabled = entry.state.testFlag(QStyle::State_Enabled);
    const QColor color = isHighlighted ? white() : isEnabled ? SystemColors::label() : SystemColors::tertiaryLabel();
    const QRect content = entry.rect.adjusted(kEntryPadding, 0, -kEntryPadding, 0);
    const auto cell = [&](int left, int width) { return QRect(left, content.top(), width, content.height()); };

    if (entry.checked) Symbol{"checkmark", 10, FontWeight::bold}.paint(painter, cell(content.left(), 12), color);
    const QRect iconCell = cell(content.left() + checkColumnWidth(entry), kIconSide);
    entry.icon.paint(&painter, iconCell, Qt::AlignCenter, isHighlighted ? QIcon::Active : QIcon::Normal);
    if (entry.menuItemType == QStyleOptionMenuItem::SubMenu) {
        Symbol{"chevron.right", 9, FontWeight::bold}.paint(painter, cell(content.right() - 8, 10), color);
    }

    constexpr int kFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
    painter.setFont(entry.font);
    painter.setPen(color);
    // Qt passes title and shortcut in one string, split by a tab. The title is what comes before
    // the first tab; the rest is drawn below, against the right edge of the same rectangle.
    painter.drawText(content.adjusted(titleIndent(entry), 0, 0, 0), kFlags, entry.text.section('\t', 0, 0));
    painter.setPen(faded(color, isHighlighted ? 0.85 : 0.55));
    painter.drawText(content, kFlags | Qt::AlignRight, entry.text.section('\t', 1));
}

}  // namespace

// Takes only the size of `rect`: the region starts at 0, 0 wherever the rectangle lies.
QRegion shape(const QRect& rect) {
    // Painted rather than made from a polygon, whose corners would each be rounded off differently.
    QImage coverage = makeBitmap(rect.size(), 1);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, coverage.rect(), kCornerRadius, Qt::black);
    // Painting has to be finished before the image is read.
    painter.end();
    return QBitmap::fromImage(coverage.createAlphaMask());
}

void paintPanel(QPainter& painter, const QRect& rect, qreal cornerRadius) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const qreal borderAlpha = appearance.increaseContrast ? 0.55 : 0.18;
    painter.save();
    // The fill is square and reaches into the corners; only the border follows `cornerRadius`.
    painter.fillRect(rect, SystemColors::controlBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    strokeRounded(painter, rect, cornerRadius, ink(appearance.isDark, borderAlpha, borderAlpha), 1);
    painter.restore();
}

QSize entrySize(const QStyleOptionMenuItem& entry, QSize textSize) {
    if (entry.menuItemType == QStyleOptionMenuItem::Separator) return {textSize.width(), kSeparatorHeight};
    // A title 100 wide in a menu with checks and icons gives 100 + 41 + 28 + 20 = 189. The gap of
    // 28 keeps the title apart from the shortcut.
    return {textSize.width() + titleIndent(entry) + kShortcutGap + 2 * kEntryPadding, kEntryHeight};
}

void paintEntry(QPainter& painter, const QStyleOptionMenuItem& entry) {
    painter.save();
    if (entry.menuItemType == QStyleOptionMenuItem::Separator) {
        // One pixel high on the middle row: for a separator from 0 to 8 that is row 4.
        const QRect line(entry.rect.left(), entry.rect.center().y(), entry.rect.width(), 1);
        painter.fillRect(inset(line, kEntryPadding, 0), SystemColors::separator());
    } else {
        // `testFlags` needs both flags, so a disabled entry under the pointer gets no highlight
        // and keeps its dimmed text.
        const bool isHighlighted = entry.state.testFlags(QStyle::State_Selected | QStyle::State_Enabled);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHighlighted) fillRounded(painter, entry.rect, kHighlightRadius, SystemColors::accent());
        paintEntryContent(painter, entry, isHighlighted);
    }
    painter.restore();
}

}  // namespace quellio::MenuLook
