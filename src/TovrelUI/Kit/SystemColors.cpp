/*
 * Works out each colour from the appearance passed in and stores nothing, so a changed appearance
 * shows at the next call. Text and separators are ink of varying alpha, which rises under
 * increased contrast; the other colours are fixed pairs for dark and light, which contrast leaves
 * alone. Only the accent can come from the appearance itself.
 */
#include "TovrelUI/Kit/SystemColors.h"

#include "TovrelUI/Kit/Colors.h"

namespace quellio::SystemColors {
namespace {

// QColor ignores the alpha byte of a QRgb, so six-digit values come out opaque.
QColor pick(const SystemAppearance& appearance, QRgb dark, QRgb light) {
    return appearance.isDark ? dark : light;
}

// Increased contrast uses one alpha for dark and light: a light separator goes from 0.1 to 0.36.
QColor inkByContrast(const SystemAppearance& appearance, qreal darkAlpha, qreal lightAlpha, qreal highContrastAlpha) {
    return appearance.increaseContrast ? ink(appearance.isDark, highContrastAlpha, highContrastAlpha)
                                       : ink(appearance.isDark, darkAlpha, lightAlpha);
}

}  // namespace

QColor label(const SystemAppearance& appearance) {
    return inkByContrast(appearance, 0.92, 0.87, 1);
}

QColor secondaryLabel(const SystemAppearance& appearance) {
    return inkByContrast(appearance, 0.62, 0.58, 0.8);
}

QColor tertiaryLabel(const SystemAppearance& appearance) {
    return inkByContrast(appearance, 0.4, 0.4, 0.62);
}

QColor quaternaryLabel(const SystemAppearance& appearance) {
    return inkByContrast(appearance, 0.12, 0.1, 0.3);
}

QColor separator(const SystemAppearance& appearance) {
    return inkByContrast(appearance, 0.12, 0.1, 0.36);
}

QColor link(const SystemAppearance& appearance) {
    return pick(appearance, 0x6BB4FF, 0x0052B8);
}

QColor accent(const SystemAppearance& appearance) {
    // A set accent is used unchanged in dark and light; just the fallback blue adapts.
    return appearance.accentColor.value_or(blue(appearance));
}

QColor accentFor(bool isDark) {
    // The fields left out do not matter, as `accent` and `blue` read only these two.
    return accent({.isDark = isDark, .accentColor = SystemAppearance::current().accentColor});
}

QColor windowBackground(const SystemAppearance& appearance) {
    return pick(appearance, 0x1C202C, 0xF2F4F8);
}

QColor controlBackground(const SystemAppearance& appearance) {
    return pick(appearance, 0x252A39, 0xFFFFFF);
}

QColor textBackground(const SystemAppearance& appearance) {
    return pick(appearance, 0x141822, 0xFFFFFF);
}

QColor red(const SystemAppearance& appearance) {
    return pick(appearance, 0xFF5F57, 0xDC2626);
}

QColor orange(const SystemAppearance& appearance) {
    return pick(appearance, 0xF59E0B, 0xD97106);
}

QColor green(const SystemAppearance& appearance) {
    return pick(appearance, 0x34D068, 0x16A34A);
}

QColor blue(const SystemAppearance& appearance) {
    return pick(appearance, 0x2F86FA, 0x1273F0);
}

}  // namespace quellio::SystemColors
