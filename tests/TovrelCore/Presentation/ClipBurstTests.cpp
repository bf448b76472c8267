#include <gmock/gmock.h>

#include "TovrelCore/Presentation/ClipBurstGrouper.h"

namespace quellio {
namespace {

constexpr ClipBurstGrouper::Rules kFolding{.allowFolding = true};

ClipRef image(double age, std::string app = "Viewer", std::string name = "", std::string bundleID = "") {
    return makeClipRef({.id = Uuid::random(),
                        .kind = ClipKind::image,
                        .plainText = name,
                        .sourceAppName = app,
                        .sourceAppBundleID = bundleID,
                        .createdAt = Date{1e9} - age});
}

/// A dot for each card, and the label and count of each tile.
std::string drawn(const std::vector<StavelStripEntry>& entries) {
    std::string strip;
    for (const StavelStripEntry& entry : entries) {
        strip += entry.item() ? "." : entry.burst()->groupLabel + std::to_string(entry.burst()->totalCount());
    }
    return strip;
}

TEST(Bursts, FoldRunsOfCloseImagesFromOneSource) {
    const std::pair<std::vector<ClipRef>, const char*> cases[] = {
        {{image(0), image(90), image(180), image(270), image(360.5)}, ".Viewer4."},
        {{image(0), image(1), makeClipRef({}), image(2), image(3)}, "....."},
        {{image(0), image(1), image(2, "B"), image(3, " b"), image(4, "B")}, "...B3"},
        {{image(0, ""), image(1, ""), image(2, "")}, "..."},
        {{image(0, "A", "", "x"), image(1, "A", "", "y"), image(2, "A", "", "x")}, "..."},
        {{image(0, "", "", "x"), image(1, "B", "", " X"), image(2, "", "", "x")}, ".B3"},
        {{image(0, "A", "CleanShot 1"), image(1, "B", "CleanShot 2"), image(2, "A")}, ".CleanShot3"},
        {{image(0, "A", "scr-1"), image(1, "B", "Screenshot_2"), image(2, "", "scr-3")}, ".Screenshots3"},
    };
    for (const auto& [clips, strip] : cases) {
        EXPECT_EQ(drawn(ClipBurstGrouper::buildEntries(clips, kFolding)), strip);
        EXPECT_EQ(drawn(ClipBurstGrouper::buildEntries(clips, {})), std::string(clips.size(), '.'));
    }
}

TEST(Bursts, ShowTheirClipsWhenExpanded) {
    const std::vector clips{image(0), image(30), image(60)};
    const ClipBurst burst = ClipBurstGrouper::burstContaining(clips[2]->id, clips, kFolding).value();
    EXPECT_EQ(burst.spanSeconds(), 60);

    const auto entries = ClipBurstGrouper::buildEntries(clips, kFolding, {burst.id});
    EXPECT_EQ(ClipBurstGrouper::displayItems(entries), clips);
    EXPECT_EQ(entries.back(), StavelStripEntry::burstSummary(burst, true));
    EXPECT_NE(entries.back(), StavelStripEntry::burstSummary(burst, false));
    EXPECT_NE(entries.front().entryID(), entries.back().entryID());
}

TEST(Bursts, TellTheirSpanInOneUnit) {
    const std::pair<double, const char*> cases[] = {{4.9, "<5s"}, {5, "5s"},     {59.5, "60s"}, {89, "1m"},
                                                    {90, "2m"},   {3599, "60m"}, {5400, "2h"},  {86'400, "24h"}};
    for (const auto& [seconds, label] : cases) EXPECT_EQ(ClipBurstGrouper::formattedSpan(seconds), label);
}

}  // namespace
}  // namespace quellio
