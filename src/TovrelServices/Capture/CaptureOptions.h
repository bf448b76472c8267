#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Privacy/ClipboardAttributionTracker.h"
#include "TovrelCore/Recognition/OCRBacklog.h"
#include "TovrelPlatform/Images/ImageCoding.h"

namespace quellio {

class Pasteboard;

/// The most that one copy may bring, inclusive. Texts are measured as UTF-8.
struct CaptureLimits {
    std::size_t maxPlainTextBytes = std::size_t{10} << 20;
    /// For the RTF and for the HTML, each.
    std::size_t maxRichPayloadBytes = std::size_t{10} << 20;
    std::size_t maxRawImageBytes = std::size_t{50} << 20;
    std::size_t maxImageFileBytes = std::size_t{50} << 20;
};

// Both are called on worker threads.
using ImageFileLoader = std::function<std::optional<Bytes>(const std::filesystem::path&, std::size_t maxBytes)>;
using OCRRecognizer = std::function<std::optional<std::string>(const Bytes& image)>;

/// How a `ClipboardMonitor` works. The defaults are those of the application.
struct CaptureOptions {
    /// When null, that of the model's direct-paste service.
    Pasteboard* pasteboard = nullptr;
    /// When empty, the desktop is asked.
    std::function<SourceApplication()> frontmostAppProvider{};
    /// Times the switches between applications.
    std::function<Date()> clock = Date::now;
    CaptureLimits limits{};
    ImageFileLoader imageFileLoader = loadImageFileData;

    bool enableOCR = true;
    OCRSizeLimit ocrSizeLimit{};
    /// When empty, Tesseract.
    OCRRecognizer ocrRecognizer{};
    /// Seconds from the start until older images are recognised.
    double launchOCRDelay = 5;
};

}  // namespace quellio
