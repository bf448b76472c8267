#include "TovrelUI/Loupe/LoupeFacts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelCore/Recognition/OCRBacklog.h"

namespace quellio::LoupeFacts {
namespace {

constexpr int kSideMargin = 14;
constexpr int kNarrowestWidthWithMargins = 349;
constexpr int kNarrowestWidth = 680;
constexpr int kWidestWidth = 1480;
constexpr double kWidthShare = 0.88;
constexpr int kGapAbovePanel = 12;
constexpr int kGapBelowTop = 16;
constexpr int kLowestHeightWithGap = 280;
constexpr int kTallestHeight = 760;
constexpr int kInsetWithoutAnchor = 6;
/// Below this the loupe shows no more than a line or two of its text beside its title and actions.
constexpr int kLowestUsefulHeight = 150;
/// Over the panel, the loupe leaves this much of the panel's foot in view.
constexpr int kInsetOverPanel = 6;

}  // namespace

std::size_t lineCount(std::string_view text) {
    // A CR LF pair is one break; counting its line feed counts it once.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::optional<std::string> cleanedOCR(const ClipItem& clip) {
    if (!clip.ocrText) return std::nullopt;
    const std::string_view trimmed = text::trimmed(*clip.ocrText);
    if (trimmed.empty()) return std::nullopt;
    std::string cleaned = SmartClipTitle::stripMenuBarNoise(trimmed);
    return cleaned.empty() ? std::string(trimmed) : cleaned;
}

std::optional<std::string> whyNoRecognizedText(const ClipItem& clip, std::optional<TextRecognitionFailure> failure) {
    if (clip.ocrText) return std::nullopt;
    if (!OCRSizeLimit{}.admits(clip.imageSize)) {
        return "This picture is too large for text recognition.";
    }
    if (failure == TextRecognitionFailure::libraryMissing) {
        return "Text recognition is off: its library, libtesseract, is not installed.";
    }
    if (failure == TextRecognitionFailure::languageDataMissing) {
        return "Text recognition is off: its English data, tesseract-ocr-eng, is not installed.";
    }
    return "Text in this picture has not been recognized yet.";
}

std::optional<std::string> screenshotFileName(const ClipItem& clip, std::string_view title) {
    if (clip.kind != ClipKind::image) return std::nullopt;
    const std::string path = clip.filePaths.empty() ? clip.plainText : clip.filePaths.front().displayText();
    const std::string name(text::trimmed(std::filesystem::path(path).filename().string()));
    if (name.empty() || !SmartClipTitle::screenshotToolFamily(name) || name == title) return std::nullopt;
    return name;
}

std::string colorCode(const ClipItem& clip) {
    return text::uppercased(clip.hexColor.value_or(clip.plainText));
}

QRect frame(QRect visibleFrame, QRect panel, int heightAboveCards, std::optional<double> anchorMidX, bool isRTL) {
    const int margin = visibleFrame.width() >= kNarrowestWidthWithMargins ? kSideMargin : 0;
    const int available = std::max(0, visibleFrame.width() - 2 * margin);
    const int width = std::min(
        available, std::clamp(static_cast<int>(std::floor(kWidthShare * available)), kNarrowestWidth, kWidestWidth));

    // Qt's y grows downwards: the loupe's bottom edge stands above the panel's top edge.
    const int bottom = panel.top() - kGapAbovePanel;
    const int room = bottom - visibleFrame.top();
    int height = room - kGapBelowTop;
    height = height >= kLowestHeightWithGap ? std::min(height, kTallestHeight) : std::clamp(room, 0, kTallestHeight);

    const int leftmost = visibleFrame.left() + margin;
    const int rightmost = std::max(leftmost, visibleFrame.left() + visibleFrame.width() - margin - width);
    double wanted = 0;
    if (anchorMidX) {
        wanted = *anchorMidX - width / 2.0;
    } else {
        wanted =
            isRTL ? panel.left() + panel.width() - kInsetWithoutAnchor - width : panel.left() + kInsetWithoutAnchor;
    }
    const int x = static_cast<int>(std::clamp(wanted, static_cast<double>(leftmost), static_cast<double>(rightmost)));
    if (height >= kLowestUsefulHeight) return {x, bottom - height, width, height};

    // A low screen, or a high panel on it: over the cards, which the loupe stands for while it shows, the search
    // field and the tabs still in view above it, where that room is the higher.
    const int visibleBottom = visibleFrame.top() + visibleFrame.height();
    const int bottomOverPanel = std::min(panel.top() + panel.height() - kInsetOverPanel, visibleBottom);
    const int top = std::clamp(panel.top() + heightAboveCards, visibleFrame.top(), visibleBottom);
    const int heightOverPanel = std::min(bottomOverPanel - top, kTallestHeight);
    if (heightOverPanel <= height) return {x, bottom - height, width, height};
    // Inside the panel's sides too, so that the two borders do not run into one.
    const int left = std::max(panel.left() + kInsetOverPanel, leftmost);
    const int right = std::min(panel.left() + panel.width() - kInsetOverPanel, rightmost + width);
    const int widthOverPanel = std::clamp(right - left, 0, width);
    const int xOverPanel = std::clamp(x, left, std::max(left, right - widthOverPanel));
    return {xOverPanel, top, widthOverPanel, heightOverPanel};
}

}  // namespace quellio::LoupeFacts
