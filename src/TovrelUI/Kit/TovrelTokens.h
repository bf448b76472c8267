#pragma once

#include <QColor>

#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"

namespace quellio {

enum class ClipKind;
enum class PinboardColor;

/// The colours of the panel's own look, as pure functions of the appearance.
namespace TovrelTokens {

namespace Card {
QColor primaryTextColor(bool isDark);
QColor secondaryTextColor(bool isDark);
QColor mutedTextColor(bool isDark, bool highContrast);
QColor linkAccentColor(bool isDark);
QColor hairlineColor(bool isDark, bool highContrast);
QColor surfaceColor(bool isDark, bool isHovered, const AccessibilityDisplayOptions& options);
/// Behind text that matches the search.
QColor highlightColor(const QColor& accent, bool isDark, bool highContrast);
}  // namespace Card

namespace Toolbar {
QColor searchPlaceholderColor(bool isDark, bool highContrast);
}

}  // namespace TovrelTokens

QColor viewColor(PinboardColor color);
/// The colour that stands for a kind of clip in the item sheets.
QColor headerTint(ClipKind kind);

}  // namespace quellio
