/*
 * Checks what the strip shows for a given state: which cards get a cell, how each is configured,
 * where the strip scrolls to and what ends up painted. Most tests change the model and drain
 * events, after which the strip has a new snapshot; some apply a snapshot directly to reach states
 * that would be slow or impossible through the model. Painting is judged by grabbing or rendering
 * the strip and comparing pixels. The appearance override is shared by the whole process, so each
 * test that sets it also takes it back at its end.
 */
#include "StripFixture.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"

namespace quellio {
namespace {

using StripLayout = StripFixture;

TEST_F(StripLayout, HasCellsOnlyNearTheViewportHoweverLongTheList) {
    std::vector<StavelStripEntry> cards;
    for (int count = 0; count < 100'000; ++count) {
        cards.emplace_back(makeClipRef({.id = Uuid::random(), .plainText = "clip"}));
    }
    const auto entries = std::make_shared<const StripEntries>(std::move(cards));
    const ClipRef last = entries->back().item();
    strip.apply({.entries = entries});
    for (const qreal offset : {0.0, 300.0, 13'500'000.0}) {
        strip.scrollTo(offset);
        // Seven is the most that can be needed: five cards partly or wholly in view, as at
        // 13,500,000, and one spare on each side.
        EXPECT_LE(strip.cards().placedCount(), 7u) << offset;
    }

    // Naming a primary selection in the snapshot is enough to make the strip scroll to it, here as
    // far as it can go.
    strip.apply({.entries = entries, .primarySelectedID = last->id});
    EXPECT_EQ(strip.entryFrame(99'999).right(), 1000 - 16);
    EXPECT_TRUE(cardOf(last).isPrimary);
    // Millions of pixels along, the card is still painted where it lies.
    const QImage picture = strip.grab().toImage();
    // Pixel 983 is the last column of the card and 999 lies in the margin behind it, so equal
    // colours would mean that the card was not painted there.
    EXPECT_NE(picture.pixelColor(984 - 1, 130), picture.pixelColor(999, 130));
}

TEST_F(StripLayout, ConfiguresCardsFromTheModel) {
    const auto clips = fill(11);
    const Uuid work = addPinboard("Work", {clips[1]});
    model().selectSingle(clips[0]->id);
    model().toggleSelection(clips[1]->id);
    drainEvents();

    EXPECT_EQ(cardOf(clips[1]).quickPasteLabel, "Ctrl+2");
    EXPECT_TRUE(cardOf(clips[1]).isPrimary && cardOf(clips[1]).showPinboardBadgeInFooter);
    EXPECT_TRUE(cardOf(clips[0]).showMultiSelectBadge && !cardOf(clips[0]).isPrimary);
    EXPECT_FALSE(cardOf(clips[2]).isSelected);
    // The tenth card gets no key. It lies outside the viewport, so its configuration is asked of
    // the strip by index and not of a placed cell.
    EXPECT_EQ(strip.cardConfiguration(9).quickPasteLabel, std::nullopt);

    model().selectTab(work);
    drainEvents();
    // In the pinboard's own tab the clip is the first entry, so its key changes from 2 to 1, and
    // the badge naming its pinboard goes away.
    EXPECT_EQ(cardOf(clips[1]).quickPasteLabel, "Ctrl+1");
    EXPECT_FALSE(cardOf(clips[1]).showPinboardBadgeInFooter || cardOf(clips[1]).showMultiSelectBadge);

    // The spaces around the search text must not reach the highlight. The match is the clip "10",
    // which was not in the tab opened above.
    model().setSearchText(" 1 ");
    SystemAppearance::setOverride(SystemAppearance{.isDark = true});
    drainEvents();
    EXPECT_EQ(cardOf(clips[10]).searchHighlightQuery, "1");
    EXPECT_TRUE(cardOf(clips[10]).isDark);
    SystemAppearance::setOverride(std::nullopt);
}

TEST_F(StripLayout, ScrollsForTheSelectionButNotForOtherChanges) {
    const auto clips = fill(12);
    const Uuid all = addPinboard("All", clips);
    model().selectSingle(clips[6]->id);
    drainEvents();
    EXPECT_EQ(middleOf(6).x(), 500);
    EXPECT_EQ(strip.selectedCardScreenMidX(), 20 + 500);

    // Card 6 spans 1636 to 1892, so at this offset the selected card is wholly out of view to the
    // left. Renaming another clip must not bring it back.
    strip.scrollTo(2200);
    model().renameItem(clips[0]->id, "Renamed");
    drainEvents();
    EXPECT_EQ(strip.scrollOffset(), 2200);
    EXPECT_EQ(strip.selectedCardScreenMidX(), 20) << "the loupe stays at the nearer edge";

    // Ten cards are 2718 wide, so the largest offset drops to 1718 and the strip has to pull back
    // from 2200.
    model().deleteItems({clips[10]->id, clips[11]->id});
    drainEvents();
    EXPECT_EQ(strip.entryFrame(9).right(), 1000 - 16);

    model().selectTab(all);
    drainEvents();
    EXPECT_EQ(strip.scrollOffset(), 0);

    strip.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(strip.entryFrame(0).right(), 1000 - 16);
}

TEST_F(StripLayout, RepaintsACardWhenItsLookChangesAndOnlyThen) {
    const auto clips = fill(3);
    const auto cardImage = [&](std::size_t index) {
        return strip.grab(strip.entryFrame(index).toAlignedRect()).toImage();
    };
    // A point 2 pixels in from the card's left edge, where the colour tells a selected card from
    // an unselected one.
    const auto innerRingColor = [&](std::size_t index) { return cardImage(index).pixelColor(2, 100); };
    const QColor selected = innerRingColor(0);
    const QColor unselected = innerRingColor(1);
    ASSERT_NE(selected, unselected);

    model().selectSingle(clips[1]->id);
    drainEvents();
    EXPECT_EQ(innerRingColor(0), unselected);
    EXPECT_EQ(innerRingColor(1), selected);

    // Opening the panel moves the cards' "now"; a time that reads the same keeps the card as it was.
    const QImage card = cardImage(0);
    StripSnapshot snapshot = *strip.snapshot();
    snapshot.referenceDate = snapshot.referenceDate + 1;
    strip.apply(snapshot);
    // The configuration takes the new date even though the picture stays the same, so the two are
    // checked apart.
    EXPECT_EQ(cardOf(clips[0]).referenceDate, snapshot.referenceDate);
    EXPECT_EQ(cardImage(0), card);
    snapshot.referenceDate = snapshot.referenceDate + 3 * 3600;
    strip.apply(snapshot);
    EXPECT_NE(cardImage(0), card);
}

TEST_F(StripLayout, ANewClipDrawsOnlyItsOwnFaceAndMovesTheOthersKeyCaps) {
    const auto clips = fill(3);
    // Paints the three cards now, so that their faces are already counted before the new clip
    // arrives.
    strip.grab();
    const std::uint64_t drawnBefore = ClipCardRenderer::drawnFaceCount();

    const ClipRef arrived = capture("new");
    model().selectFirst();
    drainEvents();
    const QImage afterCapture = strip.grab().toImage();
    EXPECT_EQ(ClipCardRenderer::drawnFaceCount() - drawnBefore, 1u) << "only the new card is drawn in full";
    EXPECT_EQ(cardOf(arrived).quickPasteLabel, "Ctrl+1");
    EXPECT_EQ(cardOf(clips[0]).quickPasteLabel, "Ctrl+2");

    // Every face drawn anew from nothing: the key caps over the kept faces show what a whole new drawing shows.
    ClipCardRenderer::cache().removeAll();
    SystemAppearance::setOverride(SystemAppearance{.isDark = true});
    drainEvents();
    strip.grab();
    SystemAppearance::setOverride(SystemAppearance{.isDark = false});
    drainEvents();
    EXPECT_EQ(strip.grab().toImage(), afterCapture);
    SystemAppearance::setOverride(std::nullopt);
}

TEST_F(StripLayout, CommitsOnlyWhenShownAgain) {
    fill(1);
    strip.hide();
    fill(3);
    // The hidden strip keeps its old snapshot. Once shown it has three entries and not four,
    // because the second "0" adds none of its own.
    EXPECT_EQ(strip.snapshot()->entries->size(), 1u);
    strip.show();
    EXPECT_EQ(strip.snapshot()->entries->size(), 3u);
}

TEST_F(StripLayout, CardsFadeOutAtAnEdgeThatHidesMore) {
    fill(8);
    const auto colorAt = [&](int x) {
        QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // Only the children are drawn, onto a transparent picture, so the alpha of a pixel is the
        // card's own opacity and no background hides the fade.
        strip.render(&picture, {}, {}, QWidget::DrawChildren);
        return picture.pixelColor(x, 150);
    };
    const auto opacityAt = [&](int x) { return colorAt(x).alphaF() / colorAt(500).alphaF(); };
    // The fade is 58 wide and starts at 942. So 941 is still opaque, 973 is partway through and
    // 999 is almost gone; card 3 lies under all three points.
    EXPECT_NEAR(opacityAt(941), 1, 0.02);
    EXPECT_NEAR(opacityAt(973), 0.42, 0.03);
    EXPECT_NEAR(opacityAt(999), 0, 0.02);

    const QColor light = colorAt(973);
    SystemAppearance::setOverride(SystemAppearance{.isDark = true});
    drainEvents();
    EXPECT_NE(colorAt(973), light) << "the faded card changes with the others";
    SystemAppearance::setOverride(std::nullopt);
    drainEvents();

    SystemAppearance::setOverride(SystemAppearance{.increaseContrast = true});
    // With increased contrast the edge does not fade at all, although more cards are still hidden
    // behind it.
    EXPECT_NEAR(opacityAt(999), 1, 0.02);
    SystemAppearance::setOverride(std::nullopt);
}

}  // namespace
}  // namespace quellio
