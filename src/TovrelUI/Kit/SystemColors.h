#pragma once

#include <QColor>

#include "TovrelPlatform/Appearance/SystemAppearance.h"

/// The colours of ordinary text and controls, by role. Ask for them while painting, so that they follow the appearance.
namespace quellio::SystemColors {

QColor label(const SystemAppearance& = SystemAppearance::current());
QColor secondaryLabel(const SystemAppearance& = SystemAppearance::current());
QColor tertiaryLabel(const SystemAppearance& = SystemAppearance::current());
QColor quaternaryLabel(const SystemAppearance& = SystemAppearance::current());
QColor separator(const SystemAppearance& = SystemAppearance::current());
QColor link(const SystemAppearance& = SystemAppearance::current());
QColor accent(const SystemAppearance& = SystemAppearance::current());
/// For a view that is told whether it is dark.
QColor accentFor(bool isDark);

QColor windowBackground(const SystemAppearance& = SystemAppearance::current());
/// Behind lists and groups of controls.
QColor controlBackground(const SystemAppearance& = SystemAppearance::current());
/// Behind text that can be edited.
QColor textBackground(const SystemAppearance& = SystemAppearance::current());

QColor red(const SystemAppearance& = SystemAppearance::current());
QColor orange(const SystemAppearance& = SystemAppearance::current());
QColor green(const SystemAppearance& = SystemAppearance::current());
QColor blue(const SystemAppearance& = SystemAppearance::current());

}  // namespace quellio::SystemColors
