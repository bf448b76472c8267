/*
 * Gives the sheets of a clip their shared frame: size, place beside the panel, focus and painted
 * edge. A subclass may set a largest size while it is built; placing then starts from that size
 * and lets the height shrink where the screen is low.
 */
#include "TovrelUI/Sheets/ItemSheet.h"

#include <algorithm>

#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"

namespace quellio {

ItemSheet::ItemSheet(AppModel& model, QWidget& panel) : WindowOverPanel(OverlayRole::sheet, panel), model_(model) {
    setCornerRadius(kCornerRadius);
}

void ItemSheet::setLargestSize(QSize size) {
    largestSize_ = size;
    // The width is fixed but the height is only capped, so with 520 by 340 a low screen can take
    // height and never width.
    setFixedWidth(size.width());
    setMaximumHeight(size.height());
}

void ItemSheet::placeOverPanel(QRect panelFrame, QRect visibleFrame) {
    // A default QSize is invalid, which marks a sheet that set no size and takes that of its
    // content.
    if (!largestSize_.isValid()) adjustSize();
    const QSize wanted = largestSize_.isValid() ? largestSize_ : size();
    const int smallestHeight = std::max(minimumHeight(), minimumSizeHint().height());
    const QRect frame = frameBesidePanel(wanted, smallestHeight, panelFrame, panelHeightAboveCards(), visibleFrame);
    // An unchanged frame is not set again.
    if (geometry() != frame) setGeometry(frame);
}

void ItemSheet::showEvent(QShowEvent* event) {
    WindowOverPanel::showEvent(event);
    setFocus();  // the sheet's field
}

void ItemSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StavelSurfaceBackdrop{.cornerRadius = kCornerRadius}.paint(painter, rect());
    // The sheet stands over the panel, which has the same backdrop.
    const SystemAppearance& appearance = SystemAppearance::current();
    strokeRounded(
        painter, rect(), kCornerRadius,
        ink(appearance.isDark, appearance.increaseContrast ? 0.5 : 0.22, appearance.increaseContrast ? 0.42 : 0.16),
        appearance.increaseContrast ? 1.5 : 1);
}

}  // namespace quellio
