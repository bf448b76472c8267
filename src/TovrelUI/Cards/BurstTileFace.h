#pragma once

#include <QImage>

#include "TovrelUI/Cards/BurstTileConfiguration.h"

namespace quellio::BurstTileFace {

/// A tile's texts and lines on a transparent bitmap.
QImage render(const BurstTileConfiguration& config, qreal scale);

}  // namespace quellio::BurstTileFace
