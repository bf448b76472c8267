/*
 * Turns clips into pasteboard items for a paste or a drag. Several clips become one joined string
 * if plain text is wanted or if any of them is neither image nor file; otherwise each clip yields
 * the items that suit its kind. Rich text, pictures and exported files can each fail to load, and
 * then the item is offered with what is left, or left out if nothing is. Two further checks tell
 * beforehand whether an image clip has anything to give.
 */
#include "TovrelServices/Paste/ClipPasteboardWriter.h"

#include <algorithm>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelPlatform/Pasteboard/PasteboardContents.h"
#include "TovrelServices/Paste/ClipFileExporter.h"

namespace quellio::ClipPasteboardWriter {
namespace {

// Holds references, so it must not outlive the call that made it.
struct Request {
    bool asPlainText;
    Route route;
    bool hasSeveralClips;
    TovrelStore& store;
    ClipFileExporter& exporter;
};

/// Few readers want TIFF and it is large, so it is made anew for each that asks.
struct LazyTIFFDataProvider {
    // Shared, so the bytes last as long as the provider does, even if the item has gone.
    std::shared_ptr<const Bytes> pngData;

    std::optional<Bytes> operator()() const { return encodeTIFF(decodeImageBytes(*pngData)); }
};

std::string joinedText(std::span<const ClipRef> clips) {
    std::vector<std::string> pieces;
    for (const ClipRef& clip : clips) {
        // A link gives its address, since its text may differ. Other clips give their text or,
        // when that is empty, their file paths.
        if (clip->kind == ClipKind::link && clip->urlString) {
            pieces.push_back(*clip->urlString);
        } else {
            pieces.push_back(clip->plainText.empty() ? clip->filePathLines() : clip->plainText);
        }
    }
    return text::joined(pieces, "\n");
}

ClipRichPayload richPayload(const ClipItem& clip, const TovrelStore& store) {
    // Either format in memory is enough to skip the store, even when the other one is absent.
    if (clip.rtfData || clip.htmlString) return {.rtfData = clip.rtfData, .htmlString = clip.htmlString};
    try {
        return store.fetchRichPayload(clip.id).value_or(ClipRichPayload());
    } catch (const std::runtime_error&) {
        return {};  // the plain text can still be pasted
    }
}

PasteboardItem richTextItem(const ClipItem& clip, const Request& request) {
    // Plain text skips the lookup altogether, so neither rich format is set and the string stands
    // alone.
    ClipRichPayload rich = request.asPlainText ? ClipRichPayload() : richPayload(clip, request.store);
    PasteboardItem item;
    if (rich.rtfData) item.setData(PasteboardType::kRTF, std::move(*rich.rtfData));
    if (rich.htmlString) item.setData(PasteboardType::kHTML, std::move(*rich.htmlString));
    item.setData(PasteboardType::kString, clip.plainText);
    return item;
}

PasteboardItem linkItem(const ClipItem& clip, const Request& request) {
    const std::string link = clip.urlString.value_or(clip.plainText);
    PasteboardItem item = PasteboardItem::withString(link);
    const auto url = UrlParts::parse(link);
    // The string is set in any case; the URL type is added only for text that parses as a web
    // address.
    if (!request.asPlainText && url && url->isWeb()) item.setData(PasteboardType::kURL, link);
    return item;
}

void addExportedFile(PasteboardItem& item, const ClipItem& clip, const std::filesystem::path& image,
                     ClipFileExporter& exporter) {
    try {
        const auto exported = exporter.exportFile(image, ClipFileExporter::suggestedImageName(clip));
        item.setData(PasteboardType::kFileURL, fileUrl(exported.native()));
    } catch (const std::runtime_error&) {
        // The pixels can still be pasted.
    }
}

bool hasRecognizedText(const ClipItem& clip) {
    return clip.ocrText && !clip.ocrText->empty();
}

std::optional<std::filesystem::path> pictureFile(const ClipItem& clip, const TovrelStore& store) {
    return clip.imageFilename ? store.imageURL(*clip.imageFilename) : std::nullopt;
}

std::optional<PasteboardItem> imageItem(const ClipItem& clip, const Request& request) {
    // Without recognized text, a plain text request falls through and hands out the picture after
    // all.
    if (request.asPlainText && hasRecognizedText(clip)) return PasteboardItem::withString(*clip.ocrText);

    const auto file = pictureFile(clip, request.store);
    auto png = file ? loadImageFileData(*file, PasteboardContents::kNoLimit) : std::nullopt;
    if (!png) return std::nullopt;

    PasteboardItem item;
    item.setData(PasteboardType::kPNG, std::move(*png));
    if (request.route == Route::paste) {
        // Reads back the PNG set above, so that step has to come first. The provider shares those
        // bytes instead of copying the picture.
        item.setDataProvider(PasteboardType::kTIFF, LazyTIFFDataProvider{item.find(PasteboardType::kPNG)->bytes});
    }
    // The clipboard holds the pixels of one image only; several travel as a list of files.
    if (request.route == Route::drag || !clip.filePaths.empty() || request.hasSeveralClips) {
        addExportedFile(item, clip, *file, request.exporter);
    }
    return item;
}

std::vector<PasteboardItem> fileItems(const ClipItem& clip, const Request& request) {
    // A file clip without paths still has its text to offer.
    if (clip.filePaths.empty()) return {PasteboardItem::withString(clip.plainText)};
    if (request.asPlainText) return {PasteboardItem::withString(clip.filePathLines())};
    // One item per file, so a clip with three files gives three items.
    std::vector<PasteboardItem> items;
    for (const FilePath& path : clip.filePaths)
        items.emplace_back().setData(PasteboardType::kFileURL, fileUrl(path.bytes()));
    return items;
}

std::vector<PasteboardItem> representations(const ClipItem& clip, const Request& request) {
    switch (clip.kind) {
        case ClipKind::richText: return {richTextItem(clip, request)};
        case ClipKind::link: return {linkItem(clip, request)};
        case ClipKind::image: {
            std::optional<PasteboardItem> item = imageItem(clip, request);
            // An image that could not be loaded adds no item, and the other clips are still handed
            // out.
            return item ? std::vector{std::move(*item)} : std::vector<PasteboardItem>();
        }
        case ClipKind::file: return fileItems(clip, request);
        case ClipKind::text:
        case ClipKind::color: break;
    }
    return {PasteboardItem::withString(clip.plainText)};
}

bool isImageOrFile(const ClipRef& clip) {
    return clip->kind == ClipKind::image || clip->kind == ClipKind::file;
}

}  // namespace

bool hasLostPicture(const ClipItem& clip, const TovrelStore& store) {
    if (clip.kind != ClipKind::image) return false;
    const auto file = pictureFile(clip, store);
    std::error_code error;
    // Missing, unreadable and linked files all count as lost. The error code keeps a missing file
    // from throwing.
    return !file || !std::filesystem::is_regular_file(std::filesystem::symlink_status(*file, error));
}

bool handsOutNothing(const ClipItem& clip, bool asPlainText, const TovrelStore& store) {
    // Mirrors the order in which an image item is made: recognized text serves a plain text
    // request even when the picture has gone. Changing one means changing the other.
    return !(asPlainText && hasRecognizedText(clip)) && hasLostPicture(clip, store);
}

std::vector<PasteboardItem> pasteboardItems(std::span<const ClipRef> clips, bool asPlainText, Route route,
                                            TovrelStore& store, ClipFileExporter& exporter) {
    const Request request{asPlainText, route, clips.size() > 1, store, exporter};
    std::vector<PasteboardItem> items;
    const auto add = [&](PasteboardItem item, const ClipItem& clip) {
        // Every item of a dragged clip carries the clip's id, so three files from one clip bear
        // the same id.
        if (route == Route::drag) item.setData(kClipIDType, clip.id.string());
        items.push_back(std::move(item));
    };

    // An image with a file keeps separate items, while an image with a text becomes one string.
    // That string carries the id of the first clip alone when dragged. With more than one clip
    // here, there is always a first.
    if (request.hasSeveralClips && (asPlainText || !std::ranges::all_of(clips, isImageOrFile))) {
        add(PasteboardItem::withString(joinedText(clips)), *clips.front());
        return items;
    }
    for (const ClipRef& clip : clips) {
        for (PasteboardItem& item : representations(*clip, request)) add(std::move(item), *clip);
    }
    return items;
}

}  // namespace quellio::ClipPasteboardWriter
