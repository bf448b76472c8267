#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"

/// The top band of a card's face: source icon, title, time and selection mark.
namespace quellio::CardHeader {

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);

}  // namespace quellio::CardHeader
