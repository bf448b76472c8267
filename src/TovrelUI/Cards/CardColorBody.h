#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"

/// A swatch of the copied colour with its code on it.
namespace quellio::CardColorBody {

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);

/// Whether the swatch is so light that what lies on it must be dark.
bool usesDarkText(const ClipItem& clip);

}  // namespace quellio::CardColorBody
