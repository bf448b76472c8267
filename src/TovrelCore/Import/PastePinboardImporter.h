#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Import/PasteImportError.h"

namespace quellio {

class TovrelStore;

/// What one import run did; `summaryLine` is the developer command's report.
struct PastePinImportReport {
    std::size_t pinboardsFound = 0;
    std::size_t pinboardsAdded = 0;
    std::size_t pinboardsExisting = 0;
    std::size_t itemsFound = 0;
    std::size_t itemsImported = 0;
    std::size_t itemsAlreadyPresent = 0;
    std::size_t itemsSkipped = 0;
    std::map<std::string, std::size_t> skipReasons{};
    bool backupWritten = false;

    /// "pinboards_found=2 pinboards_added=2 ... skip_reasons=orphan_pinboard=1 backup_written=true"
    std::string summaryLine() const;

    bool operator==(const PastePinImportReport&) const = default;
};

/// The exit status of the developer command.
enum class PasteImportExitCode : std::int32_t {
    success = 0,
    invalidUsage = 2,
    databaseNotFound = 3,
    symlinkRefused = 4,
    backupFailed = 5,
    storeLocked = 6,
    sourceDatabaseFailed = 7,
    storeMergeFailed = 8,
};

std::optional<PasteImportExitCode> pasteImportExitCodeFromRawValue(std::int32_t value);

/// One line for a failed run, with a fixed message that leaves the error's own detail out.
struct PasteImportCLIDiagnostic {
    PasteImportExitCode exitCode = PasteImportExitCode::storeMergeFailed;
    std::string category{};
    std::string message{};

    /// "Paste pin import failed (code=3 category=source_not_found): Source pin database was not found."
    std::string formattedLine() const;

    bool operator==(const PasteImportCLIDiagnostic&) const = default;
};

/// Imports the pinboards of the other clipboard manager, Paste, from its database into the store, after a backup of
/// the store. A developer command that this build refuses to run; it runs on the caller's thread, which must be the
/// only one using the store meanwhile.
namespace PastePinboardImporter {

/// The stored pasteboard contents of one item: type identifier to the Base64 text of those bytes.
struct RawPasteboardItemEntry {
    std::optional<std::vector<std::string>> types{};
    std::optional<std::map<std::string, std::string>> dataByType{};
};

/// How the source itself shows an item.
struct RawPreviewPayload {
    std::optional<std::string> type{};
    std::optional<std::string> text{};
    std::optional<std::string> url{};
    std::optional<std::int64_t> colorCode{};
};

/// A clip made from an item, with its image file when it is an image clip.
struct BuiltItem {
    ClipItem item{};
    std::optional<std::string> imageFilename{};
    std::optional<Bytes> imageBytes{};
};

enum class BlobDecodeFailure { invalidExternalPath, missingExternalBlob, decompressionFailed };

/// "invalid_external_blob_path", "missing_external_blob" or "decompression_failed".
std::string_view skipReason(BlobDecodeFailure failure);

/// An image as the platform's decoder sees it: the size of its first frame, and that frame as PNG when asked for.
struct DecodedImage {
    PixelSize size{};
    std::optional<Bytes> png{};
};
/// The core has no image decoder of its own; the application passes the platform's.
using ImageDecoder = std::function<std::optional<DecodedImage>(std::string_view bytes, bool wantsPNG)>;

struct NormalizedImage {
    Bytes png{};
    PixelSize size{};
};

/// What the reader got out of the source, in the order of its queries.
struct ExtractedData {
    std::vector<Pinboard> pinboards{};
    std::vector<ClipItem> items{};
    std::map<std::string, Bytes> imageAssets{};
    std::size_t itemsFound = 0;
    std::size_t itemsSkipped = 0;
    std::map<std::string, std::size_t> skipReasons{};
};

/// The stored blob as the bytes of a JSON document: inline, raw or in a file of the external data folder, inflated
/// when it is compressed. Never throws.
std::variant<Bytes, BlobDecodeFailure> decodePayloadBytes(std::string_view blob,
                                                          const std::filesystem::path& externalDataDir);

/// Nothing when the item holds nothing that a clip can keep.
std::optional<BuiltItem> buildClipItem(Uuid id, const std::vector<RawPasteboardItemEntry>& entries,
                                       const std::optional<RawPreviewPayload>& preview,
                                       const std::optional<std::string>& customTitle, const std::string& sourceAppName,
                                       const std::optional<std::string>& sourceAppBundleID, Date createdAt,
                                       Uuid pinboardID, std::int64_t pinboardOrder, const ImageDecoder& decodeImage);

/// PNG bytes are kept as they are; anything else decodable is encoded as PNG.
std::optional<NormalizedImage> normalizeImageToPNG(std::string_view bytes, const ImageDecoder& decodeImage);

/// A version 5 UUID from SHA-256 of namespace, "|" and key: the same source gives the same ids on every import.
Uuid deterministicUUID(std::string_view namespaceName, std::string_view key);

/// Opens the source read-only and never changes it. Throws `PasteImportError` `openFailed` or `queryFailed`; a bad
/// item is a skip, never an error.
ExtractedData readPinboardsAndItems(const std::filesystem::path& source, const ImageDecoder& decodeImage);

/// Throws `symlinkNotAllowed` for a link anywhere in the path but the system's /var, /tmp and /etc.
void rejectNonSystemSymlinkAncestors(const std::filesystem::path& path);

/// Writes the store's JSON backup to a new file of mode 0600; never replaces one. Throws `PasteImportError`.
void writePreImportBackup(const TovrelStore& store, const std::filesystem::path& backup);

/// Reads the source, writes the backup, then merges as one undoable change. Throws `PasteImportError`, or the
/// store's error from the merge.
PastePinImportReport importPins(const std::filesystem::path& source, TovrelStore& store,
                                const std::filesystem::path& backup, const ImageDecoder& decodeImage);

PasteImportCLIDiagnostic classifyCLIError(const std::exception& error);

}  // namespace PastePinboardImporter

}  // namespace quellio
