/*
 * Turns an arc over a faint full ring by repainting at every step of a looping animation. Showing
 * the widget starts the animation and hiding it stops it, so a hidden indicator causes no timer
 * work.
 */
#include "TovrelUI/Kit/Controls/ProgressIndicator.h"

#include <QPainter>

#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

constexpr int kTurnMilliseconds = 900;
constexpr int kArcDegrees = 100;
constexpr int kStepsPerDegree = 16;  // QPainter's unit for arcs
constexpr qreal kLineWidth = 2;

}  // namespace

ProgressIndicator::ProgressIndicator(int side, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAccessibleName("In progress");
    degrees_.setStartValue(0);
    // Qt counts arc angles counterclockwise, so falling degrees turn the arc clockwise.
    degrees_.setEndValue(-360);
    degrees_.setDuration(kTurnMilliseconds);
    degrees_.setLoopCount(-1);
    connect(&degrees_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ProgressIndicator::showEvent(QShowEvent*) {
    // With reduced motion the animation is not started and the arc stands still.
    if (!SystemAppearance::current().reduceMotion) degrees_.start();
}

void ProgressIndicator::hideEvent(QHideEvent*) {
    degrees_.stop();
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = inset(rect(), kLineWidth, kLineWidth);
    painter.setPen(QPen(SystemColors::quaternaryLabel(), kLineWidth));
    painter.drawEllipse(ring);
    painter.setPen(QPen(SystemColors::secondaryLabel(), kLineWidth, Qt::SolidLine, Qt::RoundCap));
    // Both angles are in sixteenths of a degree: half a turn in, the arc starts at -180 * 16 =
    // -2880 and spans 100 * 16 = 1600.
    painter.drawArc(ring, degrees_.currentValue().toInt() * kStepsPerDegree, kArcDegrees * kStepsPerDegree);
}

}  // namespace quellio
