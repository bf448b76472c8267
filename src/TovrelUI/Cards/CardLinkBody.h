#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"

/// A link's host in a pill, with its path and query below.
namespace quellio::CardLinkBody {

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);

}  // namespace quellio::CardLinkBody
