#include <algorithm>
#include <filesystem>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelServices/Paste/ClipPasteboardWriter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio {
namespace {

constexpr const char* kRecognizedTextCopied = "Copied recognized text";

/// Any other scheme would let a copied or imported link start whatever handler is installed for it.
std::optional<std::string> webAddressOf(const ClipItem& clip) {
    if (clip.kind != ClipKind::link) return std::nullopt;
    std::string address = clip.urlString.value_or(clip.plainText);
    const std::optional<UrlParts> parts = UrlParts::parse(address);
    return parts && parts->isWeb() ? std::optional(std::move(address)) : std::nullopt;
}

}  // namespace

void AppModel::copySelectedToClipboard(bool asPlainText) {
    copyItemsToClipboard(commandTargets(), asPlainText);
}

bool AppModel::copyItem(Uuid id, bool asPlainText) {
    const ClipRef clip = selectIfLoaded(id);
    return clip && copyItemsToClipboard({clip}, asPlainText);
}

bool AppModel::copyItemsToClipboard(const std::vector<ClipRef>& clips, bool asPlainText) {
    if (clips.empty()) return false;
    const char* confirmation = asPlainText ? "Copied as plain text" : "Copied to clipboard";
    if (!copyClips(clips, asPlainText, confirmation)) return false;
    countFeature(UsageFeature::copy);
    return true;
}

void AppModel::copyOCRText(const ClipRef& clip) {
    copyClips({clip}, /*asPlainText=*/true, kRecognizedTextCopied);
}

bool AppModel::copyText(const std::string& text) {
    return !text.empty() && copyString(text, "Copied to clipboard");
}

bool AppModel::copyCleanedOCRText(const ClipItem& clip) {
    if (!clip.ocrText) return false;
    std::string cleaned = SmartClipTitle::stripMenuBarNoise(*clip.ocrText);
    if (cleaned.empty()) cleaned = text::trimmed(*clip.ocrText);
    if (cleaned.empty() || !copyString(cleaned, kRecognizedTextCopied)) return false;
    countFeature(UsageFeature::ocrTextCopied);
    return true;
}

bool AppModel::copyColorRGB(const ClipItem& clip) {
    const std::optional<RGBColor> color = ColorCodeClassifier::rgbComponents(clip.hexColor.value_or(clip.plainText));
    if (!color) return false;
    const std::string rgb = text::concat("rgb(", color->red, ", ", color->green, ", ", color->blue, ")");
    if (!copyString(rgb, "Copied RGB")) return false;
    countFeature(UsageFeature::colorCopied);
    return true;
}

std::string AppModel::copyAppVersionToClipboard(const AppVersionInfo& versionInfo) {
    std::string line = versionInfo.clipboardSummary();
    copyString(line, "Copied " + line);
    return line;
}

// Left as it was, the clipboard still holds what the person copied last, and they learn why nothing else came.
bool AppModel::saysPicturesAreGone(const std::vector<ClipRef>& clips, bool asPlainText, std::string_view action) {
    const auto isGone = [&](const ClipRef& clip) {
        return ClipPasteboardWriter::handsOutNothing(*clip, asPlainText, store());
    };
    if (!std::ranges::all_of(clips, isGone)) return false;
    showToast(text::concat(clips.size() == 1 ? "This picture was" : "These pictures were",
                           " not kept, so there is nothing to ", action, "."));
    return true;
}

bool AppModel::copyClips(const std::vector<ClipRef>& clips, bool asPlainText, const std::string& confirmation) {
    if (saysPicturesAreGone(clips, asPlainText, "copy")) return false;
    const std::optional<int> changeCount = directPaste().copyToPasteboard(clips, asPlainText, store());
    if (changeCount) state_->stackSync.markPendingOneShotManualPaste(*changeCount);
    showToast(changeCount ? confirmation : kClipboardWriteFailure);
    return changeCount.has_value();
}

bool AppModel::copyString(const std::string& text, const std::string& confirmation) {
    const bool wasWritten = directPaste().copySelfOriginString(text).has_value();
    showToast(wasWritten ? confirmation : kClipboardWriteFailure);
    return wasWritten;
}

void AppModel::openSelectedExternal() {
    if (const ClipRef clip = primaryCommandTarget()) openExternal(*clip);
}

void AppModel::openItemExternal(Uuid id) {
    if (const ClipRef clip = selectIfLoaded(id)) openExternal(*clip);
}

void AppModel::openExternal(const ClipItem& clip) {
    bool wasOpened = false;
    if (const std::optional<std::string> address = webAddressOf(clip)) {
        wasOpened = workspace::openUrl(*address);
        if (!wasOpened) showToast("No application on this desktop opens links: install a web browser and xdg-utils.");
    } else if (const std::optional<FilePath> path = clip.openableFilePath()) {
        // A file that was moved or deleted since it was copied is not a file that nothing opens.
        std::error_code error;
        if (!std::filesystem::exists(path->bytes(), error) && !error) {
            return showToast("The file is no longer there: " + text::withControlsEscaped(path->displayText()));
        }
        wasOpened = workspace::openFile(path->bytes());
        if (!wasOpened) showToast("No application on this desktop opens this file.");
    } else {
        return;
    }
    if (wasOpened) callIfSet(onStavelShouldHide, false);
}

}  // namespace quellio
