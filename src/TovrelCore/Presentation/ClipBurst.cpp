/*
 * Holds a lead clip with the hidden clips behind its tile, and derives their label, time span and
 * thumbnails. `hidden` must run from newest to oldest, because `oldestDate` takes its last entry.
 * `belongsToSameBurst` compares sources only; it does not look at the time between clips.
 */
#include "TovrelCore/Presentation/ClipBurst.h"

#include <algorithm>
#include <set>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio {
namespace {

using SmartClipTitle::ToolFamily;

constexpr std::int64_t kMaxPreviewThumbs = 4;

std::optional<ToolFamily> screenshotFamily(const ClipItem& clip) {
    if (!clip.filePaths.empty()) {
        if (const auto family = SmartClipTitle::screenshotToolFamily(clip.filePaths.front().displayText()))
            return family;
    }
    return SmartClipTitle::screenshotToolFamily(text::trimmed(clip.plainText));
}

// A single application name shared by the members wins, with blank names ignored. If there are
// several names or none, the lead decides. `members` must not be empty.
std::string deriveGroupLabel(const std::vector<ClipRef>& members) {
    std::set<std::string_view> appNames;
    for (const ClipRef& member : members) appNames.insert(text::trimmed(member->sourceAppName));
    appNames.erase("");
    if (appNames.size() == 1) return std::string(*appNames.begin());

    const ClipItem& lead = *members.front();
    const std::optional<ToolFamily> family = screenshotFamily(lead);
    if (family == ToolFamily::cleanshot) return "CleanShot";
    if (family == ToolFamily::screenshot || text::isBlank(lead.sourceAppName)) return "Screenshots";
    return std::string(text::trimmed(lead.sourceAppName));
}

std::string comparable(std::string_view name) {
    return text::lowercased(text::trimmed(name));
}

}  // namespace

// `id` is declared before `lead`, so it is read before the clip is moved away. The label waits for
// the body because `allItems` needs both members; an empty label that is passed in is kept.
ClipBurst::ClipBurst(ClipRef leadClip, std::vector<ClipRef> hiddenClips, std::optional<std::string> label)
    : id(leadClip->id), lead(std::move(leadClip)), hidden(std::move(hiddenClips)) {
    groupLabel = label ? std::move(*label) : deriveGroupLabel(allItems());
}

std::vector<ClipRef> ClipBurst::allItems() const {
    std::vector<ClipRef> items{lead};
    items.insert(items.end(), hidden.begin(), hidden.end());
    return items;
}

double ClipBurst::spanSeconds() const {
    const double span = newestDate() - oldestDate();
    return span > 0 ? span : 0;
}

std::vector<ClipRef> ClipBurst::previewThumbItems() const {
    // The lead is left out, as it has its own card; of six hidden clips the first four are
    // returned.
    return {hidden.begin(), hidden.begin() + std::min(hiddenCount(), kMaxPreviewThumbs)};
}

bool ClipBurst::belongsToSameBurst(const ClipItem& lead, const ClipItem& candidate) {
    const std::optional<ToolFamily> family = screenshotFamily(lead);
    if (family && family == screenshotFamily(candidate)) return true;

    const std::string leadApp = comparable(lead.sourceAppBundleID.value_or(""));
    const std::string candidateApp = comparable(candidate.sourceAppBundleID.value_or(""));
    // Two known bundle identifiers settle the matter, even if the names agree. Names are compared
    // only when an identifier is missing, and a blank name matches nothing.
    if (!leadApp.empty() && !candidateApp.empty()) return leadApp == candidateApp;

    const std::string leadName = comparable(lead.sourceAppName);
    return !leadName.empty() && leadName == comparable(candidate.sourceAppName);
}

bool ClipBurst::operator==(const ClipBurst& other) const {
    // The same object needs no comparison by value.
    const auto areEqual = [](const ClipRef& a, const ClipRef& b) { return a == b || *a == *b; };
    return id == other.id && groupLabel == other.groupLabel && areEqual(lead, other.lead) &&
           std::ranges::equal(hidden, other.hidden, areEqual);
}

}  // namespace quellio
