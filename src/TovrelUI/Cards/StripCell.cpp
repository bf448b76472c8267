#include "TovrelUI/Cards/StripCell.h"

#include <QPainter>

#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

constexpr StavelPressButtonStyle kPressStyle{
    .pressedScale = 0.985, .pressedOpacity = 0.96, .reducedMotionOpacity = 0.93};

}  // namespace

StripCell::StripCell() : press_(kPressStyle, [this] { setNeedsDisplay(); }) {}

StripCell::~StripCell() = default;

QRectF StripCell::paintBounds() const {
    // One more pixel, since a cell is moved onto the pixel grid.
    return inset(CardOutline::primaryShadow(true).bounds(frame_), -1, -1);
}

void StripCell::paint(QPainter& painter) {
    if (!isConfigured()) return;
    painter.save();
    painter.translate(snappedToPixels(painter, frame_.topLeft()));
    paintShadow(painter);
    press_.apply(painter, {{0, 0}, frame_.size()});
    paintContent(painter);
    painter.restore();
}

void StripCell::prepareForReuse() {
    press_.reset();
}

void StripCell::setNeedsDisplay() const {
    if (onNeedsDisplay) onNeedsDisplay(paintBounds());
}

}  // namespace quellio
