#pragma once

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Kit/Font.h"

/// The name and folder of a copied file, beside the room for its icon.
namespace quellio::CardFileBody {

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card);

/// A name that needs more than the box, shortened in its middle so that its end and its extension stay visible.
std::string formattedName(const std::string& name, QSizeF box, const Font& font);

}  // namespace quellio::CardFileBody
