#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "TovrelCore/Recognition/OCRObservation.h"

class QImage;

namespace quellio {

/// The lines of text in an image, in reading order. Nothing when recognition could not run (Tesseract or its language
/// data is missing) or was cancelled. Takes seconds, so call it on a worker. Each call has an engine of its own, and
/// gives its memory back.
std::optional<std::vector<OCRObservation>> recognizeTextLines(const QImage& image,
                                                              std::function<bool()> isCancelled = {});

enum class TextRecognitionFailure {
    libraryMissing,
    languageDataMissing,
};

/// Why the latest recognition could not run at all; none before the first and after one that could. Safe on any
/// thread.
std::optional<TextRecognitionFailure> textRecognitionFailure();

}  // namespace quellio
