/*
 * Cross-fades two symbols by a single number, `arrival_`: the new symbol is painted at that
 * presence and the old one at what is left of 1. A change of name swaps the symbols first and then
 * runs the number from 0 back to 1.
 */
#include "TovrelUI/Kit/ContextualSymbolIcon.h"

#include <cmath>

#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

constexpr qreal kMorphDuration = 0.25;
constexpr qreal kFadeDuration = 0.15;
constexpr qreal kAbsentScale = 0.85;
constexpr qreal kAbsentBlurRadius = 2;

/// `presence` runs from 0, gone, to 1, in place.
void paintPartly(QPainter& painter, const Symbol& symbol, const QRectF& rect, const QColor& color, qreal presence) {
    if (presence <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * presence);
    if (presence >= 1 || SystemAppearance::current().reduceMotion) {
        symbol.paint(painter, rect, color);
    } else {
        // Drawn small and stretched, which at this size cannot be told from a blur.
        const qreal sharpness = 1 / (1 + kAbsentBlurRadius * (1 - presence));
        // At presence 0.5 the sharpness is 1 / (1 + 2 * 0.5) = 0.5 and the side 0.925 of the full
        // one, so a bitmap of half that side is stretched to fill it.
        const qreal side = symbol.side() * std::lerp(kAbsentScale, 1.0, presence);
        QRectF target(0, 0, side, side);
        target.moveCenter(rect.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, symbol.bitmap(std::ceil(side * sharpness), deviceScale(painter), color));
    }
    painter.restore();
}

}  // namespace

ContextualSymbolIcon::ContextualSymbolIcon(Symbol symbol, std::function<void()> onChange)
    : symbol_(std::move(symbol)), arrival_(1, std::move(onChange)) {}

void ContextualSymbolIcon::setSystemName(std::string name, bool animated) {
    if (name == symbol_.name) return;
    // A change in the middle of a morph drops the symbol that was still leaving; the one that was
    // arriving leaves from full presence.
    leaving_ = symbol_;
    symbol_.name = std::move(name);
    // This also resets the target, which is 1 at rest. Without it `animateTo(1)` would find its
    // target unchanged and do nothing.
    arrival_.set(0);
    if (animated) {
        arrival_.animateTo(1, SystemAppearance::current().reduceMotion ? kFadeDuration : kMorphDuration);
    } else {
        arrival_.set(1);
    }
}

void ContextualSymbolIcon::paint(QPainter& painter, const QRectF& rect, const QColor& color) const {
    paintPartly(painter, leaving_, rect, color, 1 - arrival_.value());
    paintPartly(painter, symbol_, rect, color, arrival_.value());
}

}  // namespace quellio
