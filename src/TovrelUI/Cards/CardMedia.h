#pragma once

#include <QImage>

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"

/// The pictures under a card's face. They arrive later than its texts, so they are not part of it.
namespace quellio::CardMedia {

/// The colour around and behind a picture. A mid grey in the dark, where black line art would vanish.
QColor imageBackingColor(bool isDark, bool isCompact, bool hasTransparency);

/// An image clip's picture in its well, which is empty while `image` is null, or a file clip's preview, for which
/// the icon of its type stands in.
void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card, const QImage& image,
           bool hasTransparency);

}  // namespace quellio::CardMedia
