/*
 * Joins the recognised lines of an image in the order they were given. Each line is trimmed, then
 * dropped if it is empty or judged to lie in the desktop's menu bar. How strict that judgement is
 * depends on whether the image has the size and shape of a whole screen.
 */
#include "TovrelCore/Recognition/OCRObservation.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio {
namespace {

constexpr PixelSize kSmallestScreen{1200, 700};
constexpr double kNarrowestScreenAspect = 1.25;
constexpr double kWidestScreenAspect = 2.6;

// Heights in the image, above which a line is certainly, or possibly, in the bar.
constexpr double kScreenshotBarBottom = 0.965;
constexpr double kScreenshotNearBarBottom = 0.95;
constexpr double kImageTopBandBottom = 0.92;

bool isScreenshotLike(PixelSize size) {
    // Rejects a height of 0 before the division below.
    if (size.width < kSmallestScreen.width || size.height < kSmallestScreen.height) return false;
    const double aspect = static_cast<double>(size.width) / static_cast<double>(size.height);
    return aspect >= kNarrowestScreenAspect && aspect <= kWidestScreenAspect;
}

bool isMenuBarNoise(std::string_view line, const NormalizedBox& box, PixelSize imageSize) {
    // Outside a screenshot, place alone condemns nothing: the text must match too. This test takes
    // the line's upper edge, the ones below its lower edge.
    if (!isScreenshotLike(imageSize)) return box.maxY >= kImageTopBandBottom && SmartClipTitle::isMenuBarLine(line);
    return box.minY >= kScreenshotBarBottom ||
           (box.minY >= kScreenshotNearBarBottom && SmartClipTitle::isMenuBarLine(line));
}

}  // namespace

std::string filterAndJoinOCRObservations(const std::vector<OCRObservation>& observations, PixelSize imageSize) {
    std::vector<std::string_view> kept;
    for (const OCRObservation& observation : observations) {
        const std::string_view line = text::trimmed(observation.text);
        if (!line.empty() && !isMenuBarNoise(line, observation.boundingBox, imageSize)) kept.push_back(line);
    }
    return text::joined(kept, "\n");
}

}  // namespace quellio
