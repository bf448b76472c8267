#include "TovrelCore/Presentation/SmartClipTitle.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"

namespace quellio::SmartClipTitle {

std::string cardDisplayTitle(const ClipItem& clip) {
    std::string title = clip.displayTitle();
    const bool isTitledByUser = clip.customTitle && !text::isBlank(*clip.customTitle);
    if (clip.kind != ClipKind::image || isTitledByUser) return title;
    return friendlyScreenshotTitle(title).value_or(title);
}

std::string cardHeaderTitle(const ClipItem& clip) {
    const std::string_view appName = text::trimmed(clip.sourceAppName);
    return appName.empty() || clip.smartTitle() ? cardDisplayTitle(clip) : std::string(appName);
}

std::string accessibilityTitle(const ClipItem& clip) {
    if (std::optional<std::string> title = clip.smartTitle()) return *title;
    if (clip.kind != ClipKind::text && clip.kind != ClipKind::richText) return clip.displayTitle();

    // Two more than are spoken: a preview never ends in a space, so one more could hide that the text goes on.
    std::string preview = CardTextPresentation::singleLinePreview(clip.plainText, kAccessibilityTextTitleLimit + 2);
    if (text::isLongerThan(preview, kAccessibilityTextTitleLimit)) {
        return text::concat(text::trimmed(text::prefix(preview, kAccessibilityTextTitleLimit)), "…");
    }
    return preview.empty() ? clip.displayTitle() : preview;
}

}  // namespace quellio::SmartClipTitle
