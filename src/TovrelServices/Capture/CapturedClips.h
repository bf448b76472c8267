#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/ClipRichPayload.h"
#include "TovrelCore/Privacy/ClipboardAttributionTracker.h"

// What was read from the pasteboard, as clips that are ready for the store. Usable on any thread.
namespace quellio {

struct DecodedImagePayload;

/// Where and when a copy was made, carried to wherever its clip is finished.
struct CaptureMetadata {
    SourceApplication source{};
    Date capturedAt{};
    /// Of the pasteboard change that the clip was read from.
    int changeCount = 0;
    /// A concealed or transient copy, which the history may keep but the clipboard never outlives its owner with.
    bool isSecret = false;
};

/// A colour, a link, rich text or plain text, whichever the text turns out to be.
ClipItem capturedTextClip(std::string plainText, ClipRichPayload rich, const CaptureMetadata& metadata);
/// The clip's text shows the paths one a line.
ClipItem capturedFileClip(std::vector<FilePath> paths, const CaptureMetadata& metadata);
ClipItem capturedImageClip(const DecodedImagePayload& image, const std::optional<FilePath>& filePath,
                           const CaptureMetadata& metadata);

}  // namespace quellio
