/*
 * Turns stored blobs and pasteboard entries into bytes and clips. `decodePayloadBytes` picks where
 * the bytes come from, an external file or the blob itself, and both routes end in
 * `jsonOrInflated`. `buildClipItem` takes entries that are already parsed and tries the clip kinds
 * in a fixed order: files, image, color, rich text, link, text. Representations that are absent or
 * cannot be decoded come back as empty optionals, which lets the next kind have its turn.
 */
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/DeviceName.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Import/PastePinboardImporter.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Store/StorageGuards.h"

namespace quellio::PastePinboardImporter {
namespace {

namespace fs = std::filesystem;
using enum BlobDecodeFailure;

constexpr char kInlineMarker = 0x01;
constexpr char kExternalMarker = 0x02;
// Counts the marker byte too, as it is compared with the size of the whole blob.
constexpr std::size_t kLongestExternalReference = 159;
// A pinned item is text or an image or two; more than this, from a small stored blob, is a compression bomb.
constexpr std::size_t kMaxPayloadBytes = 256 * 1024 * 1024;
constexpr std::string_view kPNGSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kImageNameDigits = 24;

// Negative window bits make zlib expect raw deflate data, without header or checksum. Output is
// returned only once the stream has reached its own end, so empty or truncated input gives nothing
// rather than a partial result.
std::optional<Bytes> inflateRaw(std::string_view compressed) {
    constexpr int kRawDeflateWindow = -15;
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindow) != Z_OK) return std::nullopt;
    Bytes output;
    char buffer[64 * 1024];
    int result = Z_OK;
    // zlib counts in 32 bits, so a large input is fed in pieces.
    std::size_t offset = 0;
    while (result == Z_OK) {
        if (stream.avail_in == 0 && offset < compressed.size()) {
            const std::size_t piece = std::min<std::size_t>(compressed.size() - offset, 1 << 30);
            // zlib declares `next_in` without const unless told otherwise, but `inflate` only
            // reads from it.
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
            stream.avail_in = static_cast<uInt>(piece);
            offset += piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after each buffer, so the output passes the limit by at most 64 KiB before the
        // loop stops. It also overrides `Z_STREAM_END`, so a stream that finishes just above the
        // limit is refused too.
        if (output.size() > kMaxPayloadBytes) result = Z_MEM_ERROR;
        // `Z_BUF_ERROR` only means that no progress was possible. With input still to feed the
        // loop goes on; with none left the stream is truncated and the error stands.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && offset < compressed.size()) result = Z_OK;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return output;
}

// Only the first byte after leading whitespace is looked at: "{" or "[" means the bytes are
// returned unchanged, whitespace included. Nothing is parsed here, so malformed JSON still passes
// and must be handled by whoever parses it.
std::variant<Bytes, BlobDecodeFailure> jsonOrInflated(std::string_view bytes) {
    const std::size_t first = bytes.find_first_not_of(" \t\n\r");
    if (first != std::string_view::npos && (bytes[first] == '{' || bytes[first] == '[')) return Bytes(bytes);
    std::optional<Bytes> inflated = inflateRaw(bytes);
    if (!inflated) return decompressionFailed;
    return std::move(*inflated);
}

// Falls back to the path as given when resolving fails, because `weakly_canonical` then returns an
// empty path.
fs::path withLinksResolved(const fs::path& path) {
    std::error_code ignored;
    fs::path resolved = fs::weakly_canonical(path, ignored);
    return resolved.empty() ? path : resolved;
}

std::variant<Bytes, BlobDecodeFailure> readExternalBlob(std::string_view reference, const fs::path& externalDataDir) {
    // The name ends at the first NUL, or at the end of the reference when there is none: "ABC"
    // followed by a NUL gives "ABC".
    const std::string_view name = reference.substr(0, reference.find('\0'));
    if (!text::isAscii(name) || !isPlainFilename(name)) return invalidExternalPath;
    if (isSymbolicLink(externalDataDir.parent_path()) || isSymbolicLink(externalDataDir)) return invalidExternalPath;
    const fs::path folder = withLinksResolved(externalDataDir);
    const fs::path file = folder / name;
    // Both sides of the comparison are resolved, so a link higher up in the data folder's path
    // does not cause a false mismatch. The file must sit directly in that folder.
    if (isSymbolicLink(file) || withLinksResolved(file.parent_path()) != folder) return invalidExternalPath;
    // Not waiting on a pipe, nor reading a device that never ends.
    std::optional<Bytes> bytes = readRegularFile(file, kMaxPayloadBytes);
    if (!bytes) return missingExternalBlob;
    // File contents carry no marker byte; a leading 0x01 or 0x02 has a meaning only in the blob
    // itself.
    return jsonOrInflated(*bytes);
}

/// The bytes of a representation of the first entry, or of any entry for files.
std::optional<Bytes> valueOf(const RawPasteboardItemEntry& entry, const std::string& type) {
    if (!entry.dataByType) return std::nullopt;
    const auto found = entry.dataByType->find(type);
    // An empty value counts as absent, so the caller moves on to its next source. The `types` list
    // is not consulted.
    if (found == entry.dataByType->end() || found->second.empty()) return std::nullopt;
    return base64Decoded(found->second);
}

// Bytes that are not valid UTF-8 count as absent, which lets `buildClipItem` fall back to another
// text source.
std::optional<std::string> textOf(const RawPasteboardItemEntry& entry, const std::string& type) {
    std::optional<Bytes> bytes = valueOf(entry, type);
    if (!bytes || !text::isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

/// The path of a `file:` URL, with "." and ".." taken out but links left alone.
std::optional<std::string> standardizedFilePath(std::string_view urlText) {
    const std::optional<UrlParts> url = UrlParts::parse(text::trimmed(urlText));
    if (!url || !url->hasScheme("file")) return std::nullopt;
    std::optional<std::string> path = url->localFilePath();
    if (!path || !path->starts_with('/')) return std::nullopt;
    // "/a/./b/../c/" becomes "/a/c/" here and "/a/c" below, so two spellings of one path compare
    // equal in `filePathsOf`. The size test keeps "/" itself intact.
    std::string normal = fs::path(*path).lexically_normal().native();
    if (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
    return normal;
}

// Looks at every entry, unlike the other kinds, which use the first one alone. Paths keep the
// order of the entries, repeats are dropped, and an entry without a usable file URL is passed
// over.
std::vector<FilePath> filePathsOf(const std::vector<RawPasteboardItemEntry>& entries) {
    std::vector<FilePath> paths;
    for (const RawPasteboardItemEntry& entry : entries) {
        const std::optional<std::string> url = textOf(entry, "public.file-url");
        const std::optional<std::string> text = url ? standardizedFilePath(*url) : std::nullopt;
        const std::optional<FilePath> path = text ? FilePath::fromBytes(*text) : std::nullopt;
        if (path && std::ranges::find(paths, *path) == paths.end()) paths.push_back(*path);
    }
    return paths;
}

// Only the low 24 bits count: 255 gives "#0000FF" and 0xFF336699 gives "#336699". Seven characters
// and the terminator fill the buffer exactly, so the mask must stay.
std::string colorText(std::int64_t colorCode) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "#%06X", static_cast<unsigned>(colorCode & 0xFFFFFF));
    return digits;
}

// The name depends on the PNG bytes alone, so the same image gets the same name on every import.
// The 24 hex digits keep 96 bits of the hash.
std::string imageFilenameFor(std::string_view png) {
    return "paste-" + sha256Hex(png).substr(0, kImageNameDigits) + ".png";
}

// Null when either the preview or the field is missing. The pointer leads into `preview`, so it
// must not outlive it.
template <typename Value>
const Value* member(const std::optional<RawPreviewPayload>& preview, std::optional<Value> RawPreviewPayload::*field) {
    return preview && (*preview.*field) ? &*(*preview.*field) : nullptr;
}

}  // namespace

std::string_view skipReason(BlobDecodeFailure failure) {
    switch (failure) {
        case invalidExternalPath: return "invalid_external_blob_path";
        case missingExternalBlob: return "missing_external_blob";
        case decompressionFailed: break;
    }
    return "decompression_failed";
}

std::variant<Bytes, BlobDecodeFailure> decodePayloadBytes(std::string_view blob, const fs::path& externalDataDir) {
    // An empty blob is a success without bytes, not a failure. It has to be handled before
    // `front()`, which needs at least one byte.
    if (blob.empty()) return Bytes();
    if (blob.front() == kExternalMarker && blob.size() <= kLongestExternalReference) {
        return readExternalBlob(blob.substr(1), externalDataDir);
    }
    if (blob.front() == kInlineMarker) return jsonOrInflated(blob.substr(1));
    // Reached by unmarked blobs, and by those that start with 0x02 but are too long for a
    // reference. The first byte is then part of the data and is not stripped.
    return jsonOrInflated(blob);
}

std::optional<NormalizedImage> normalizeImageToPNG(std::string_view bytes, const ImageDecoder& decodeImage) {
    const bool isPNG = bytes.starts_with(kPNGSignature);
    // PNG input goes through the decoder as well, to prove that it decodes and to learn its size,
    // but no new encoding is requested. For other formats a decoder that returns a size without
    // PNG bytes counts as a failure.
    std::optional<DecodedImage> decoded = decodeImage(bytes, /*wantsPNG=*/!isPNG);
    if (!decoded) return std::nullopt;
    if (isPNG) return NormalizedImage{.png = Bytes(bytes), .size = decoded->size};
    if (!decoded->png) return std::nullopt;
    return NormalizedImage{.png = std::move(*decoded->png), .size = decoded->size};
}

std::optional<BuiltItem> buildClipItem(Uuid id, const std::vector<RawPasteboardItemEntry>& entries,
                                       const std::optional<RawPreviewPayload>& preview,
                                       const std::optional<std::string>& customTitle, const std::string& sourceAppName,
                                       const std::optional<std::string>& sourceAppBundleID, Date createdAt,
                                       Uuid pinboardID, std::int64_t pinboardOrder, const ImageDecoder& decodeImage) {
    ClipItem item{.id = id,
                  .customTitle = customTitle,
                  .sourceAppName = sourceAppName,
                  .sourceAppBundleID = sourceAppBundleID,
                  .deviceName = localDeviceName(),
                  .createdAt = createdAt,
                  .pinboardID = pinboardID,
                  .pinboardOrder = pinboardOrder};
    // Moves `item` out and computes the hash at that point, so every other field must be set first
    // and it can be called only once per clip.
    const auto finished = [&](ClipKind kind) {
        item.kind = kind;
        return BuiltItem{.item = std::move(item).withComputedHash()};
    };

    if (std::vector<FilePath> paths = filePathsOf(entries); !paths.empty()) {
        item.filePaths = std::move(paths);
        item.plainText = item.filePathLines();
        return finished(ClipKind::file);
    }

    // Without entries an empty one stands in, so the clip can still be built from the preview
    // alone.
    const RawPasteboardItemEntry first = entries.empty() ? RawPasteboardItemEntry{} : entries.front();
    for (const char* type : {"public.png", "public.jpeg", "public.tiff"}) {
        const std::optional<Bytes> bytes = valueOf(first, type);
        if (!bytes) continue;
        if (std::optional<NormalizedImage> image = normalizeImageToPNG(*bytes, decodeImage)) {
            const std::string name = imageFilenameFor(image->png);
            item.kind = ClipKind::image;
            item.plainText = customTitle.value_or("Image");
            item.imageFilename = name;
            item.imageSize = image->size;
            // An image is hashed by its PNG bytes, so it does not go through `finished`. Name and
            // hash must both be taken before the bytes are moved out below.
            item.contentHash = ClipItem::computeHash(ClipKind::image, image->png);
            return BuiltItem{.item = std::move(item), .imageFilename = name, .imageBytes = std::move(image->png)};
        }
        // The first representation that yields bytes decides. If a PNG is present but does not
        // decode, JPEG and TIFF are not tried, and the item goes on to the kinds below.
        break;
    }

    const std::optional<Bytes> rtf = valueOf(first, "public.rtf");
    const std::optional<std::string> html = textOf(first, "public.html");
    std::optional<std::string> url = textOf(first, "public.url");
    if (url) url = std::string(text::trimmed(*url));
    const std::optional<std::string> plain = textOf(first, "public.utf8-plain-text");

    const std::string* previewText = member(preview, &RawPreviewPayload::text);
    const std::string* previewURL = member(preview, &RawPreviewPayload::url);
    const std::string* previewType = member(preview, &RawPreviewPayload::type);
    // Presence decides here, not content: an empty preview text still wins over a URL. The
    // branches below therefore handle an empty `text` themselves.
    const std::string text = plain         ? *plain
                             : previewText ? *previewText
                             : url         ? *url
                             : previewURL  ? *previewURL
                                           : std::string();

    // Formatted content is never reduced to a color, even when its text reads as a color code.
    if (!rtf && !html) {
        if (const std::optional<std::string> hex = ColorCodeClassifier::canonicalHex(text)) {
            item.plainText = *hex;
            item.hexColor = *hex;
            return finished(ClipKind::color);
        }
        const std::int64_t* colorCode = member(preview, &RawPreviewPayload::colorCode);
        if (previewType && *previewType == "color" && colorCode) {
            item.hexColor = colorText(*colorCode);
            // With color code 255 and the text "Blue", the clip shows "Blue" and has the color
            // "#0000FF"; without text it shows the code.
            item.plainText = text.empty() ? *item.hexColor : text;
            return finished(ClipKind::color);
        }
    }

    // The item's own URL comes first, then the preview's if the preview calls itself a link, and
    // last the text. Plain text that is nothing but a URL thus becomes a link clip.
    const std::string candidate = url ? *url : previewType && *previewType == "link" && previewURL ? *previewURL : text;
    const std::optional<std::string> detectedURL = ColorCodeClassifier::looksLikeStandaloneURL(candidate);

    // Comes before the link test, so a formatted URL stays rich text and keeps the address in
    // `urlString`.
    if (rtf || (html && !html->empty())) {
        item.plainText = !text.empty() ? text : previewText ? *previewText : std::string();
        item.rtfData = rtf;
        item.htmlString = html;
        item.urlString = detectedURL;
        return finished(ClipKind::richText);
    }
    if (detectedURL) {
        item.plainText = text.empty() ? *detectedURL : text;
        item.urlString = detectedURL;
        return finished(ClipKind::link);
    }
    if (text.empty()) return std::nullopt;
    item.plainText = text;
    return finished(ClipKind::text);
}

Uuid deterministicUUID(std::string_view namespaceName, std::string_view key) {
    // The separator keeps pairs such as "ab", "c" and "a", "bc" apart, which would otherwise hash
    // the same bytes. Changing it, or the order, changes every id and breaks the match with
    // earlier imports.
    const Bytes digest = Sha256().update(namespaceName).update("|").update(key).finish();
    Uuid id;
    std::copy_n(digest.begin(), id.bytes.size(), id.bytes.begin());
    // Sets the version to 5 and the variant bits to binary 10, leaving the other bits to the
    // digest: 0xAB in byte 6 becomes 0x5B, and 0xFF in byte 8 becomes 0xBF.
    id.bytes[6] = (id.bytes[6] & 0x0F) | 0x50;
    id.bytes[8] = (id.bytes[8] & 0x3F) | 0x80;
    return id;
}

}  // namespace quellio::PastePinboardImporter
