/*
 * Builds the clip for each kind of copy, starting from a common base with a fresh id, the source
 * application, this device's name and the capture time. Text and file clips compute their hash as
 * the last step, once their fields are in place. An image clip takes over the hash that its
 * payload already carries.
 */
#include "TovrelServices/Capture/CapturedClips.h"

#include "TovrelCore/Base/DeviceName.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelServices/Capture/ImageCapture.h"

namespace quellio {
namespace {

ClipItem newClip(ClipKind kind, std::string plainText, const CaptureMetadata& metadata) {
    return {.id = Uuid::random(),
            .kind = kind,
            .plainText = std::move(plainText),
            .sourceAppName = metadata.source.name,
            .sourceAppBundleID = metadata.source.bundleID,
            .deviceName = localDeviceName(),
            .createdAt = metadata.capturedAt};
}

}  // namespace

ClipItem capturedTextClip(std::string plainText, ClipRichPayload rich, const CaptureMetadata& metadata) {
    ClipItem clip;
    // The colour test goes first, then the link. Either one trims the text and drops the RTF and
    // HTML; other text keeps its surrounding whitespace.
    if (auto hexColor = ColorCodeClassifier::canonicalHex(plainText)) {
        clip = newClip(ClipKind::color, std::string(text::trimmed(plainText)), metadata);
        clip.hexColor = std::move(hexColor);
    } else if (auto url = ColorCodeClassifier::looksLikeStandaloneURL(plainText)) {
        clip = newClip(ClipKind::link, std::string(text::trimmed(plainText)), metadata);
        clip.urlString = std::move(url);
    } else {
        // Presence alone decides: an RTF or HTML payload that is there but empty still makes rich
        // text.
        clip = newClip(rich.rtfData || rich.htmlString ? ClipKind::richText : ClipKind::text, std::move(plainText),
                       metadata);
        clip.rtfData = std::move(rich.rtfData);
        clip.htmlString = std::move(rich.htmlString);
    }
    return std::move(clip).withComputedHash();
}

ClipItem capturedFileClip(std::vector<FilePath> paths, const CaptureMetadata& metadata) {
    ClipItem clip = newClip(ClipKind::file, {}, metadata);
    clip.filePaths = std::move(paths);
    // Reads `filePaths`, so the paths must have been moved in before.
    clip.plainText = clip.filePathLines();
    return std::move(clip).withComputedHash();
}

ClipItem capturedImageClip(const DecodedImagePayload& image, const std::optional<FilePath>& filePath,
                           const CaptureMetadata& metadata) {
    ClipItem clip =
        newClip(ClipKind::image, filePath ? filePath->displayText() : "Image (" + image.size.label() + ")", metadata);
    if (filePath) clip.filePaths = {*filePath};
    clip.imageFilename = imageFilenameForContentHash(image.contentHash);
    clip.imageSize = image.size;
    // Computed from the PNG alone, so the same PNG has one hash whether or not a file path came
    // with it.
    clip.contentHash = image.contentHash;
    return clip;
}

}  // namespace quellio
