#include "TovrelCore/Presentation/ClipBurstGrouper.h"

#include <algorithm>
#include <cmath>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/LongClipLists.h"

namespace quellio::ClipBurstGrouper {
namespace {

constexpr double kShortestToldSpan = 5;
constexpr double kMinute = 60;
constexpr double kHour = 3600;

bool folds(const Rules& rules) {
    return rules.allowFolding && rules.minimumCount > 1;
}

/// The first clip and the images that follow it closely from the same source.
std::span<const ClipRef> leadingRun(std::span<const ClipRef> clips, double maxGapSeconds) {
    const ClipItem& lead = *clips.front();
    const auto continuesRun = [&](std::size_t i) {
        return clips[i]->kind == ClipKind::image &&
               std::abs(clips[i]->createdAt - clips[i - 1]->createdAt) <= maxGapSeconds &&
               ClipBurst::belongsToSameBurst(lead, *clips[i]);
    };
    std::size_t length = 1;
    while (lead.kind == ClipKind::image && length < clips.size() && continuesRun(length)) ++length;
    return clips.first(length);
}

void appendCards(std::vector<StavelStripEntry>& entries, std::span<const ClipRef> clips) {
    LongClipLists::forEach(clips, [&](const ClipRef& clip) { entries.emplace_back(clip); });
}

}  // namespace

std::vector<StavelStripEntry> buildEntries(std::span<const ClipRef> clips, const Rules& rules,
                                           const std::unordered_set<Uuid>& expandedBurstIDs) {
    std::vector<StavelStripEntry> entries;
    entries.reserve(clips.size());
    if (!folds(rules)) {
        appendCards(entries, clips);
        return entries;
    }
    while (!clips.empty()) {
        const std::span<const ClipRef> run = leadingRun(clips, rules.maxGapSeconds);
        clips = clips.subspan(run.size());
        if (std::ssize(run) < rules.minimumCount) {
            appendCards(entries, run);
            continue;
        }
        ClipBurst burst(run.front(), {run.begin() + 1, run.end()});
        const bool isExpanded = expandedBurstIDs.contains(burst.id);
        appendCards(entries, isExpanded ? run : run.first(1));
        entries.push_back(StavelStripEntry::burstSummary(std::move(burst), isExpanded));
    }
    return entries;
}

std::vector<ClipBurst> bursts(std::span<const ClipRef> clips, const Rules& rules) {
    std::vector<ClipBurst> found;
    for (const StavelStripEntry& entry : buildEntries(clips, rules)) {
        if (entry.burst()) found.push_back(*entry.burst());
    }
    return found;
}

std::optional<ClipBurst> burstContaining(Uuid itemID, std::span<const ClipRef> clips, const Rules& rules) {
    for (ClipBurst& burst : bursts(clips, rules)) {
        const auto isWanted = [itemID](const ClipRef& clip) { return clip->id == itemID; };
        if (std::ranges::any_of(burst.allItems(), isWanted)) return std::move(burst);
    }
    return std::nullopt;
}

std::vector<ClipRef> displayItems(std::span<const StavelStripEntry> entries) {
    std::vector<ClipRef> clips;
    clips.reserve(entries.size());
    for (const StavelStripEntry& entry : entries) {
        if (entry.item()) clips.push_back(entry.item());
    }
    return clips;
}

std::string formattedSpan(double seconds) {
    if (std::isnan(seconds) || seconds < kShortestToldSpan) return "<5s";
    if (seconds < kMinute) return text::concat(std::llround(seconds), "s");
    if (seconds < kHour) return text::concat(std::llround(seconds / kMinute), "m");
    return text::concat(std::llround(seconds / kHour), "h");
}

}  // namespace quellio::ClipBurstGrouper
