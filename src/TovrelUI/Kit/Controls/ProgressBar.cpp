/*
 * Draws a rounded track and, over it, an accent part as wide as the share done. `setFraction`
 * clamps and stores the share, updates the spoken percentage and asks for the repaint that shows
 * it.
 */
#include "TovrelUI/Kit/Controls/ProgressBar.h"

#include <algorithm>

#include <QPainter>

#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

constexpr int kTrackHeight = 4;
constexpr int kPreferredWidth = 160;

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setAccessibleName("Progress");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kTrackHeight);
}

void ProgressBar::setFraction(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == fraction_) return;
    fraction_ = fraction;
    // The cast cuts off decimals, so 0.999 reads as 99% and 100% appears only at the full 1.
    setAccessibleDescription(QString::number(static_cast<int>(fraction_ * 100)) + "%");
    update();
}

QSize ProgressBar::sizeHint() const {
    return {kPreferredWidth, kTrackHeight};
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(SystemColors::quaternaryLabel());
    painter.drawRoundedRect(track, radius, radius);
    if (fraction_ <= 0) return;
    QRectF filled = track;
    // Never narrower than the track is high, so that the round ends keep their shape: 1% of 160 is
    // 1.6, drawn as 4.
    filled.setWidth(std::max(track.height(), track.width() * fraction_));
    if (layoutDirection() == Qt::RightToLeft) filled.moveRight(track.right());
    painter.setBrush(SystemColors::accent());
    painter.drawRoundedRect(filled, radius, radius);
}

}  // namespace quellio
