#pragma once

#include <QColor>

#include "TovrelUI/Kit/Shadow.h"

namespace quellio {

struct ClipCardConfiguration;

/// The borders and shadows by which cards and tiles show hover and selection.
namespace CardOutline {

struct Border {
    QColor color;
    qreal width = 0;
};

Border unselectedBorder(bool isDark, bool isHovered, bool highContrast);
Border border(const ClipCardConfiguration& config);
/// The ring that sets a selected card's border off from its content.
QColor innerRingColor(const ClipCardConfiguration& config);

/// The fine line around a picture or a swatch.
Border pictureBorder(const ClipCardConfiguration& config);

Shadow restingShadow(bool isDark);
Shadow hoveredTileShadow(bool isDark);
/// The widest of them.
Shadow primaryShadow(bool isDark);

}  // namespace CardOutline
}  // namespace quellio
