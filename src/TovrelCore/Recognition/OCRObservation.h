#pragma once

#include <string>
#include <vector>

#include "TovrelCore/Clips/PixelSize.h"

namespace quellio {

/// From 0 to 1 on both axes, with the origin at the image's bottom left.
struct NormalizedBox {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

/// One recognised line of text.
struct OCRObservation {
    std::string text;
    NormalizedBox boundingBox;
};

/// The trimmed lines as one text, less the empty ones and what a screenshot caught of the desktop's top bar.
std::string filterAndJoinOCRObservations(const std::vector<OCRObservation>& observations, PixelSize imageSize);

}  // namespace quellio
