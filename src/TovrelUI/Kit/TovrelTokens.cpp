/*
 * Maps appearance flags, pinboard colours and clip kinds to colours. Some text colours build on
 * others: the muted one becomes the primary one under high contrast, and the search placeholder
 * picks between secondary and muted, so a change to one shade can reach several uses.
 */
#include "TovrelUI/Kit/TovrelTokens.h"

#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelCore/Clips/PinboardColor.h"
#include "TovrelUI/Kit/Colors.h"

namespace quellio {
namespace TovrelTokens {
namespace Card {

QColor primaryTextColor(bool isDark) {
    return QColor(isDark ? 0xF5F7FA : 0x0F172A);
}

QColor secondaryTextColor(bool isDark) {
    return QColor(isDark ? 0xC7D0DF : 0x334155);
}

QColor mutedTextColor(bool isDark, bool highContrast) {
    return highContrast ? primaryTextColor(isDark) : QColor(isDark ? 0xA3AFC4 : 0x475569);
}

QColor linkAccentColor(bool isDark) {
    return QColor(isDark ? 0x6BB4FF : 0x0052B8);
}

QColor hairlineColor(bool isDark, bool highContrast) {
    return highContrast ? ink(isDark, 0.36, 0.30) : ink(isDark, 0.12, 0.09);
}

QColor surfaceColor(bool isDark, bool isHovered, const AccessibilityDisplayOptions& options) {
    const bool isPlain = options.prefersOpaqueSurfaces();
    if (isDark && isHovered) return QColor(isPlain ? 0x2A3144 : 0x262C3D);
    if (isDark) return QColor(isPlain ? 0x1B202C : 0x1E2331);
    if (isHovered) return QColor(isPlain ? 0xF4F6FA : 0xF8FAFC);
    // A light card at rest is white whatever the options say; they shift only the other three
    // cases.
    return white();
}

QColor highlightColor(const QColor& accent, bool isDark, bool highContrast) {
    if (isDark) return withAlpha(accent, highContrast ? 0.5 : 0.34);
    return withAlpha(accent, highContrast ? 0.36 : 0.22);
}

}  // namespace Card

QColor Toolbar::searchPlaceholderColor(bool isDark, bool highContrast) {
    // Dark without high contrast takes the secondary shade, 0xC7D0DF, which is lighter than the
    // muted 0xA3AFC4; with high contrast, `mutedTextColor` already yields the primary colour.
    return isDark && !highContrast ? Card::secondaryTextColor(isDark) : Card::mutedTextColor(isDark, highContrast);
}

}  // namespace TovrelTokens

QColor viewColor(PinboardColor color) {
    return colorFromHex(hex(color));
}

QColor headerTint(ClipKind kind) {
    switch (kind) {
        case ClipKind::text: return QColor(0x2563EB);
        case ClipKind::richText: return QColor(0x4F46E5);
        case ClipKind::link: return QColor(0x0284C7);
        case ClipKind::image: return QColor(0x059669);
        case ClipKind::file: return QColor(0xC2610C);
        case ClipKind::color: return QColor(0x7C3AED);
    }
    // Reached only by a value outside the cases above; the colour is then invalid.
    return {};
}

}  // namespace quellio
