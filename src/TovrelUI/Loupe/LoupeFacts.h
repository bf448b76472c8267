#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QRect>

#include "TovrelPlatform/Recognition/TextRecognizer.h"

namespace quellio {

struct ClipItem;

/// What the loupe tells of a clip and where it stands, as plain functions of their inputs. Safe on any thread.
namespace LoupeFacts {

/// Lines as the reader sees them: a line feed ends one, and so does a carriage return with a line feed after it.
std::size_t lineCount(std::string_view text);

/// The recognised text without the menu bar that a screenshot caught; absent when there is no text to show.
std::optional<std::string> cleanedOCR(const ClipItem& clip);

/// Why a picture shows no recognised text when recognition did not run on it: too large, or recognition unavailable
/// here, or not yet done. Absent when it ran and found none.
std::optional<std::string> whyNoRecognizedText(const ClipItem& clip, std::optional<TextRecognitionFailure> failure);

/// The file name of a screenshot, when it tells more than the title does.
std::optional<std::string> screenshotFileName(const ClipItem& clip, std::string_view title);

/// The colour code in upper case: the clip's colour value, else its text.
std::string colorCode(const ClipItem& clip);

/// The loupe's frame in screen coordinates (y downwards): above `panel`, centred on `anchorMidX` when there is one,
/// inside `visibleFrame`. Where the room above the panel is too low for the loupe to show its text, it stands over the
/// panel's cards instead when they leave it more, below the panel's top `heightAboveCards` of toolbar, which stays in
/// view.
QRect frame(QRect visibleFrame, QRect panel, int heightAboveCards, std::optional<double> anchorMidX, bool isRTL);

}  // namespace LoupeFacts
}  // namespace quellio
