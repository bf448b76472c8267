#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/FilePath.h"
#include "TovrelCore/Base/PrependableList.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelCore/Clips/PixelSize.h"

namespace quellio {

/// One thing that the user copied or typed. A plain value, usable on any thread:
///
///     ClipItem{.id = Uuid::random(), .plainText = "abc", .createdAt = Date::now()}.withComputedHash()
struct ClipItem {
    Uuid id{};
    ClipKind kind = ClipKind::text;
    std::string plainText{};
    /// The rich forms are left out of the list that the panel shows; see `TovrelStore::fetchRichPayload`.
    std::optional<Bytes> rtfData{};
    std::optional<std::string> htmlString{};
    std::optional<std::string> urlString{};
    /// The copied files, or the file that an image came from.
    std::vector<FilePath> filePaths{};
    /// A name in the store's Images folder.
    std::optional<std::string> imageFilename{};
    std::optional<PixelSize> imageSize{};
    std::optional<std::string> ocrText{};
    std::optional<std::string> hexColor{};
    std::optional<std::string> customTitle{};
    std::string sourceAppName{};
    std::optional<std::string> sourceAppBundleID{};
    std::string deviceName{};
    /// Set anew whenever the same content is captured again.
    Date createdAt{};
    std::optional<Uuid> pinboardID{};
    std::optional<std::int64_t> pinboardOrder{};
    /// SHA-256 in lower-case hexadecimal, by which the store recognises content that it already holds.
    std::string contentHash{};

    /// The hash of the content fields. Title, recognised text, source, date and pin take no part.
    std::string computeHash() const;
    /// The hash of a clip that is its encoded image bytes, whatever its file is called.
    static std::string computeHash(ClipKind kind, std::string_view imageBytes);
    /// This clip with `contentHash` set to `computeHash()`.
    [[nodiscard]] ClipItem withComputedHash() const&;
    [[nodiscard]] ClipItem withComputedHash() &&;

    bool isPinned() const { return pinboardID.has_value(); }
    /// The first path of an image or file clip.
    std::optional<FilePath> openableFilePath() const;
    /// The paths shown one a line.
    std::string filePathLines() const;
    /// The length of `plainText` in grapheme clusters.
    std::size_t characterCount() const;

    /// The title that the person gave, without surrounding blanks; empty when there is none.
    std::string_view trimmedCustomTitle() const;
    /// A title that the clip itself offers; none when there is nothing better than a generic word.
    std::optional<std::string> smartTitle() const;
    /// The smart title, else a word for the kind.
    std::string displayTitle() const;
    bool usesFilenameAsDisplayTitle() const;
    /// The one-line detail, such as "12 characters".
    std::string metadataSummary() const;

    bool operator==(const ClipItem&) const = default;
};

using ClipRef = std::shared_ptr<const ClipItem>;
using ClipSequence = PrependableList<ClipRef>;
/// The same pointer means the same list.
using ClipList = std::shared_ptr<const ClipSequence>;

ClipRef makeClipRef(ClipItem item);
ClipList makeClipList(std::vector<ClipRef> clips = {});
ClipList makeClipList(std::vector<ClipItem> items);

/// The name under which the image with this content hash is stored.
std::string imageFilenameForContentHash(std::string_view contentHash);

}  // namespace quellio
