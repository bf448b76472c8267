#include "TovrelUI/Cards/StripCell.h"

#include <cmath>

#include <QPainter>

#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

constexpr StavelPressButtonStyle kPressStyle{
    .pressedScale = 0.985, .pressedOpacity = 0.96, .reducedMotionOpacity = 0.93};

/// Cards at rest share a few: resting, hovered and selected, light or dark.
constexpr BitmapCache::Limits kBackdropLimits{.count = 8, .bytes = 16 << 20};

/// The smallest rectangle of whole device pixels that holds `rect`.
QRectF onWholeDevicePixels(const QRectF& rect, qreal scale) {
    return {QPointF(std::floor(rect.left() * scale), std::floor(rect.top() * scale)) / scale,
            QPointF(std::ceil(rect.right() * scale), std::ceil(rect.bottom() * scale)) / scale};
}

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
    const qreal scale = deviceScale(painter);
    if (press_.isAtRest() && isOnWholeDevicePixels(painter)) {
        const QImage& bitmap = picture(scale);
        drawUnscaledBitmap(painter, picture_.area.topLeft(), bitmap);
    } else {
        paintLook(painter);
    }
    painter.restore();
}

void StripCell::paintShapeByShape(QPainter& painter) {
    if (!isConfigured()) return;
    painter.save();
    painter.translate(snappedToPixels(painter, frame_.topLeft()));
    paintLook(painter);
    painter.restore();
}

std::optional<qint64> StripCell::pictureKey(qreal scale) {
    if (!isConfigured() || !press_.isAtRest()) return std::nullopt;
    return picture(scale).cacheKey();
}

void StripCell::paintLook(QPainter& painter, bool inBackdrop) {
    if (inBackdrop) {
        press_.apply(painter, {{0, 0}, frame_.size()});
    } else {
        paintUnderContent(painter);
    }
    paintContent(painter);
}

void StripCell::paintUnderContent(QPainter& painter) const {
    paintShadow(painter);
    press_.apply(painter, {{0, 0}, frame_.size()});
    paintSurface(painter);
}

QImage StripCell::backdrop(const QRectF& area, qreal scale) {
    const std::optional<std::string> name = press_.isAtRest() ? backdropKey() : std::nullopt;
    if (!name) return {};
    static BitmapCache backdrops(kBackdropLimits);
    const std::string key = *name + bitmapKey(area.left(), area.top(), area.width(), area.height(), scale);
    return backdrops.findOrMake(key, [&] {
        QImage bitmap = makeBitmap(area.size(), scale);
        QPainter painter(&bitmap);
        painter.translate(-area.topLeft());
        paintUnderContent(painter);
        return bitmap;
    });
}

const QImage& StripCell::picture(qreal scale) {
    // Whole device pixels around the cell and its shadow, which may move by a pixel as it is snapped to them, so that
    // the picture lands on the device pixels one to one.
    const QRectF bounds = inset(shadowBounds().united({{0, 0}, frame_.size()}), -1, -1);
    const QRectF area = onWholeDevicePixels(bounds, scale);
    const std::size_t lookKey = outsideLookKey();
    if (picture_.bitmap.isNull() || picture_.generation != lookGeneration_ ||
        picture_.bitmap.devicePixelRatio() != scale || picture_.area != area || picture_.outsideLookKey != lookKey) {
        // Painting may itself ask for display, and the picture is then out of date at once. Copying the backdrop costs
        // one pass over the pixels, where clearing the bitmap and blending the shadow and the surface onto it take
        // three.
        const QImage base = backdrop(area, scale);
        Picture fresh{.bitmap = base.isNull() ? makeBitmap(area.size(), scale) : base.copy(),
                      .area = area,
                      .outsideLookKey = lookKey,
                      .generation = lookGeneration_};
        QPainter painter(&fresh.bitmap);
        painter.translate(-area.topLeft());
        paintLook(painter, !base.isNull());
        painter.end();
        picture_ = std::move(fresh);
        stalePart_.reset();
    } else if (stalePart_) {
        // Whole device pixels, which are painted again as they would be in a whole new picture.
        const QRectF part = onWholeDevicePixels(inset(*stalePart_, -1, -1).intersected(area), scale);
        stalePart_.reset();
        QPainter painter(&picture_.bitmap);
        painter.translate(-area.topLeft());
        painter.setClipRect(part);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(part, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintLook(painter);
    }
    return picture_.bitmap;
}

void StripCell::prepareForReuse() {
    press_.reset();
    picture_ = {};
    stalePart_.reset();
}

void StripCell::setNeedsDisplay() const {
    ++lookGeneration_;
    if (onNeedsDisplay) onNeedsDisplay(paintBounds());
}

void StripCell::setNeedsDisplay(const QRectF& area) const {
    if (picture_.bitmap.isNull() || picture_.generation != lookGeneration_) return setNeedsDisplay();
    stalePart_ = stalePart_ ? stalePart_->united(area) : area;
    if (onNeedsDisplay) onNeedsDisplay(paintBounds());
}

}  // namespace quellio
