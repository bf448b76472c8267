#pragma once

#include <optional>
#include <variant>

#include "TovrelServices/Capture/CapturedClips.h"
#include "TovrelServices/Capture/ImageCapture.h"

namespace quellio {

class PasteboardContents;

/// A finished clip, or an image that has yet to be decoded.
using CapturedPasteboard = std::variant<ClipItem, ImageSources>;

/// Reads one change that the privacy filter has let through: its files, else its text, else its image. Waits for the
/// pasteboard's owner, so it runs on a worker. Nothing when there is nothing to keep, or the pasteboard changed
/// meanwhile.
///
/// What a file manager offers beside a copied image file is at best its icon, so that is not read.
std::optional<CapturedPasteboard> snapshotPasteboard(const PasteboardContents& contents,
                                                     const CaptureMetadata& metadata, const CaptureLimits& limits,
                                                     bool isFromFileManager);

}  // namespace quellio
