#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Cards/HoverFooterBarMetrics.h"

/// The bottom band of a regular card's face: what the clip is, its pinboard and its quick-paste keys.
namespace quellio::CardFooter {

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);

/// Such as "12 chars" or "1920 × 1080".
std::string metadataText(const ClipCardConfiguration& config);

/// Where the room for the metadata ends and the badges begin, in left-to-right terms.
qreal rightEdge(const ClipCardConfiguration& config, qreal cardWidth);

HoverFooterBarMetrics hoverBarMetrics(const ClipCardConfiguration& config, qreal cardWidth);

}  // namespace quellio::CardFooter
