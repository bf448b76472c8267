/*
 * Reads a pasteboard change on a worker and settles what kind of copy it is. Files take precedence
 * over text, and text over raw images, so the first kind that is present decides. Files and text
 * come back as finished clips, whereas images come back as sources still to be decoded. Every
 * payload is read against its limit, and a newer change during the reading ends the capture
 * without a result.
 */
#include "TovrelServices/Capture/PasteboardSnapshot.h"

#include <algorithm>

#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelServices/Capture/CaptureLog.h"

namespace quellio {
namespace {

constexpr std::string_view kPromisedFileTypeIdentifiers[] = {"com.apple.NSFilePromiseItemMetaData",
                                                             "com.apple.pasteboard.promised-file-url",
                                                             "com.apple.pasteboard.promised-file-content-type"};

/// The bytes of a payload within its limit. One beyond it is logged with its size.
std::optional<Bytes> withinLimit(std::optional<PasteboardPayload> payload, std::string_view oversizedMessage) {
    if (!payload) return std::nullopt;
    if (!payload->isOversized) return std::move(payload->bytes);
    kCaptureLog.notice(oversizedMessage, " bytes=", payload->size);
    return std::nullopt;
}

/// Reads the image representations until one is found that is what it claims to be.
std::vector<Bytes> snapshotPasteboardImageData(const PasteboardContents& contents, bool includeOtherImageTypes,
                                               std::size_t maxBytes) {
    std::vector<Bytes> images;
    // Counts the bytes kept so far, PNG and TIFF included. Each payload may reach the limit by
    // itself, and the loop ends once the sum is over twice that. The check follows the append, so
    // with a limit of 50 MiB the sum can pass 100 MiB by one last payload, up to 150 MiB.
    std::size_t totalBytes = 0;
    // True when a payload was added, whatever its bytes look like. Missing, empty and oversized
    // ones add nothing.
    const auto append = [&](std::string_view type, std::string_view oversizedMessage) {
        std::optional<Bytes> data = withinLimit(contents.data(type, maxBytes), oversizedMessage);
        if (!data || data->empty()) return false;
        totalBytes += data->size();
        images.push_back(std::move(*data));
        return true;
    };

    // A payload with the wrong signature stays in the list for the decoder to try, but the search
    // goes on to TIFF and, where allowed, to the other types.
    if (append(PasteboardType::kPNG, "Skipped oversized raw PNG pasteboard payload") && hasPNGSignature(images.back()))
        return images;
    if (append(PasteboardType::kTIFF, "Skipped oversized raw TIFF pasteboard payload") &&
        hasTIFFSignature(images.back()))
        return images;
    if (!includeOtherImageTypes) return images;

    for (const std::string& type : contents.types()) {
        if (!type.starts_with("image/") || type == PasteboardType::kPNG || type == PasteboardType::kTIFF) continue;
        append(type, "Skipped oversized raw image pasteboard payload type=" + type);
        // An owner may list any number of types.
        if (totalBytes > 2 * maxBytes) break;
    }
    return images;
}

std::optional<CapturedPasteboard> snapshotText(const PasteboardContents& contents, PasteboardPayload string,
                                               const CaptureMetadata& metadata, const CaptureLimits& limits) {
    std::optional<Bytes> plainText = withinLimit(std::move(string), "Skipped oversized plain text clip");
    // Without usable plain text there is no clip, even if RTF or HTML is on offer; neither is read
    // in that case.
    if (!plainText || plainText->empty()) return std::nullopt;
    // An oversized RTF or HTML is dropped by itself, and the text is still captured with what
    // remains.
    ClipRichPayload rich{
        .rtfData = withinLimit(contents.rtf(limits.maxRichPayloadBytes), "Dropped oversized RTF payload"),
        .htmlString = withinLimit(contents.html(limits.maxRichPayloadBytes), "Dropped oversized HTML payload")};
    return capturedTextClip(std::move(*plainText), std::move(rich), metadata);
}

}  // namespace

std::optional<CapturedPasteboard> snapshotPasteboard(const PasteboardContents& contents,
                                                     const CaptureMetadata& metadata, const CaptureLimits& limits,
                                                     bool isFromFileManager) try {
    // Goes by the type names alone and comes before any read, since asking for promised data could
    // make the owner produce the file.
    if (std::ranges::any_of(kPromisedFileTypeIdentifiers, [&](auto type) { return contents.hasType(type); })) {
        kCaptureLog.info("Skipped promised file pasteboard without triggering materialization");
        return std::nullopt;
    }

    std::vector<FilePath> paths = contents.filePaths();
    // Only a single image file is treated as an image; two of them make a file clip. From a file
    // manager, the file is the sole source. From other applications, PNG or TIFF data on the
    // pasteboard is tried first, with the file as the fallback.
    if (paths.size() == 1 && hasImageExtension(paths.front().native())) {
        if (isFromFileManager) return ImageSources{.filePath = paths.front()};
        return ImageSources{snapshotPasteboardImageData(contents, false, limits.maxRawImageBytes), paths.front()};
    }
    if (!paths.empty()) return capturedFileClip(std::move(paths), metadata);

    // Once a string is offered, it decides the outcome: if it is empty or too large, nothing is
    // captured, and images beside it are not considered.
    if (auto string = contents.string(limits.maxPlainTextBytes)) {
        return snapshotText(contents, std::move(*string), metadata, limits);
    }

    std::vector<Bytes> images = snapshotPasteboardImageData(contents, true, limits.maxRawImageBytes);
    if (images.empty()) return std::nullopt;
    return ImageSources{.pasteboardImageData = std::move(images)};
} catch (const PasteboardChangedError&) {
    // Whatever was read up to then is discarded, so a clip never mixes two changes. The newer
    // change has a count of its own, by which the monitor finds it.
    return std::nullopt;
}

}  // namespace quellio
