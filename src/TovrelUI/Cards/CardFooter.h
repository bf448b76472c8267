#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Cards/HoverFooterBarMetrics.h"

/// The bottom band of a regular card's face: what the clip is, its pinboard and its quick-paste keys.
namespace quellio::CardFooter {

/// All but the quick-paste key cap, which `paintQuickPasteKey` paints over it.
void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);
void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);
/// Where that key cap lies, if the card shows one there.
std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, const CardMetrics& card);

/// The width of the key cap, which the rest of the footer makes room for; absent without one.
std::optional<qreal> quickPasteKeyWidth(const ClipCardConfiguration& config);
/// The same where the rest of the footer looks otherwise for it: it moves the pinboard pill, and it can shorten the
/// metadata. Absent where the footer would look the same without a key cap.
std::optional<qreal> quickPasteKeyRoom(const ClipCardConfiguration& config, qreal cardWidth);

/// Such as "12 chars" or "1920 × 1080".
std::string metadataText(const ClipCardConfiguration& config);

/// Where the room for the metadata ends and the badges begin, in left-to-right terms.
qreal rightEdge(const ClipCardConfiguration& config, qreal cardWidth);

HoverFooterBarMetrics hoverBarMetrics(const ClipCardConfiguration& config, qreal cardWidth);

}  // namespace quellio::CardFooter
