#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"

/// The middle of a card's face, by the kind of its clip.
namespace quellio::CardBody {

/// All but the quick-paste key cap of a compact card, which `paintQuickPasteKey` paints over it.
void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);
void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);
/// Where that key cap lies, if the card shows one there.
std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, const CardMetrics& card);

}  // namespace quellio::CardBody
