/*
 * Makes colours from alphas, mixes and hex codes, each as a new value with no shared state.
 */
#include "TovrelUI/Kit/Colors.h"

#include <algorithm>
#include <cmath>

#include "TovrelCore/Presentation/ColorCodeClassifier.h"

namespace quellio {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor faded(const QColor& color, qreal opacity) {
    return withAlpha(color, color.alphaF() * opacity);
}

QColor black(qreal alpha) {
    return withAlpha(Qt::black, alpha);
}

QColor white(qreal alpha) {
    return withAlpha(Qt::white, alpha);
}

QColor ink(bool isDark, qreal darkAlpha, qreal lightAlpha) {
    return isDark ? white(darkAlpha) : black(lightAlpha);
}

QColor blended(const QColor& from, const QColor& to, qreal fraction) {
    // Fractions outside 0 to 1 give the nearer end.
    const auto share = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    const float alpha = std::lerp(from.alphaF(), to.alphaF(), share);
    // Each end counts for the hue by its share of the mixed alpha. Halfway from transparent black
    // to opaque red, alpha is 0.5 and this is min(0.5 * 1 / 0.5, 1) = 1: pure red at half
    // strength, with no dark tinge.
    const float hueShare = alpha > 0 ? std::min(share * to.alphaF() / alpha, 1.0F) : share;
    return QColor::fromRgbF(std::lerp(from.redF(), to.redF(), hueShare),
                            std::lerp(from.greenF(), to.greenF(), hueShare),
                            std::lerp(from.blueF(), to.blueF(), hueShare), alpha);
}

QColor colorFromHex(std::string_view code) {
    const auto rgb = ColorCodeClassifier::rgbComponents(code);
    return rgb ? QColor(rgb->red, rgb->green, rgb->blue) : QColor::fromRgbF(0.31F, 0.27F, 0.90F);
}

}  // namespace quellio
