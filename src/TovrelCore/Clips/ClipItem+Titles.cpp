#include "TovrelCore/Base/Locale.h"
#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio {
namespace {

constexpr std::int64_t kMaxHeadlineLength = 56;

std::optional<std::string> firstFileName(const ClipItem& clip) {
    if (clip.filePaths.empty()) return std::nullopt;
    return std::string(text::lastPathComponent(clip.filePaths.front().displayText()));
}

/// A name that a person chose says more than the recognised text; one that a screenshot tool made up says less.
std::optional<std::string> imageTitle(const ClipItem& clip) {
    std::optional<std::string> name = firstFileName(clip);
    if (!clip.ocrText || (name && !SmartClipTitle::isGenericScreenshotFilename(*name))) return name;
    std::optional<std::string> headline = SmartClipTitle::headline(*clip.ocrText, kMaxHeadlineLength);
    return headline ? headline : name;
}

std::optional<std::string> filesTitle(const ClipItem& clip) {
    std::optional<std::string> name = firstFileName(clip);
    return clip.filePaths.size() > 1 ? text::concat(*name, " +", clip.filePaths.size() - 1) : name;
}

/// The address up to the end of its host. What follows cannot change the host, and a link can be megabytes long.
std::string_view upToHost(std::string_view address) {
    const std::size_t schemeEnd = address.find_first_of(":/?#");
    const std::size_t slashes = schemeEnd != address.npos && address[schemeEnd] == ':' ? schemeEnd + 1 : 0;
    if (address.substr(slashes, 2) != "//") return address.substr(0, slashes);
    return address.substr(0, address.find_first_of("/?#", slashes + 2));
}

std::string hostOrLink(std::string_view address) {
    const std::optional<UrlParts> url = UrlParts::parse(upToHost(address));
    return url && url->host && !url->host->empty() ? *url->host : "Link";
}

std::string counted(std::size_t count, std::string_view noun) {
    if (count == 1) return text::concat("1 ", noun);
    return text::concat(Locale::current().formatInteger(static_cast<std::int64_t>(count)), " ", noun, "s");
}

std::string colorSummary(const std::optional<std::string>& hexColor) {
    const std::optional<RGBColor> color = ColorCodeClassifier::rgbComponents(hexColor.value_or(""));
    return color ? text::concat("RGB ", color->red, ", ", color->green, ", ", color->blue) : "Hex color";
}

}  // namespace

std::string_view ClipItem::trimmedCustomTitle() const {
    return customTitle ? text::trimmed(*customTitle) : std::string_view();
}

std::optional<std::string> ClipItem::smartTitle() const {
    if (const std::string_view title = trimmedCustomTitle(); !title.empty()) return std::string(title);
    if (kind == ClipKind::image) return imageTitle(*this);
    if (kind == ClipKind::file) return filesTitle(*this);
    return std::nullopt;
}

std::string ClipItem::displayTitle() const {
    if (std::optional<std::string> title = smartTitle()) return *title;
    if (kind == ClipKind::link && urlString) return hostOrLink(*urlString);
    if (kind == ClipKind::image && imageSize) return "Image (" + imageSize->label() + ")";
    if (kind == ClipKind::color && hexColor) return *hexColor;
    return std::string(displayName(kind));
}

bool ClipItem::usesFilenameAsDisplayTitle() const {
    if (filePaths.empty() || !trimmedCustomTitle().empty()) return false;
    return kind == ClipKind::file || (kind == ClipKind::image && imageTitle(*this) == firstFileName(*this));
}

std::string ClipItem::metadataSummary() const {
    switch (kind) {
        case ClipKind::link: return hostOrLink(urlString ? *urlString : plainText);
        case ClipKind::image:
            return (imageSize ? imageSize->label() : "Image") + (ocrText && !ocrText->empty() ? " · OCR" : "");
        case ClipKind::file: return counted(filePaths.size(), "file");
        case ClipKind::color: return colorSummary(hexColor);
        case ClipKind::text:
        case ClipKind::richText: break;
    }
    return counted(characterCount(), "character");
}

}  // namespace quellio
