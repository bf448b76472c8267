/*
 * Drives a model through its public commands and reads back what the strip then shows: visible
 * clips, selection, filters, active pinboard and loupe. The tests capture clips through the
 * fixture, issue commands and compare texts, so a failure reads as words rather than ids.
 * captureAll lays its clips out in the order given, the first at the front of the strip, while a
 * clip captured later goes in front of them. Observer calls are the exception to reading back at
 * once: they arrive through the event loop, so those tests drain it or wait.
 */
#include <gmock/gmock.h>

#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// GoogleTest builds a new fixture object for each test, so a test starts without the clips, boards
// and settings another one put into its own model.
class ModelStrip : public testing::Test, public ModelFixture {
protected:
    ClipRef captureLink(const std::string& address) {
        return capture(ClipItem{.kind = ClipKind::link, .plainText = address, .urlString = address});
    }

    // Goes through the model's own update and not around it, because the model has to react:
    // switching the filters off also ends an active quick filter.
    void showToolbarFilters(bool show) {
        model().updateSettings([show](auto& settings) { settings.showToolbarTypeFilters = show; });
    }
};

// Two captures and a search make three changes but one call, which comes only once the event loop
// runs. Commands that leave everything as it was must not schedule a call at all, or observers
// would redraw for nothing.
TEST_F(ModelStrip, ObserversHearOnceAfterTheCommandsAndNotOfWhatStayedTheSame) {
    int notificationCount = 0;
    const Subscription subscription = model().observe([&] { ++notificationCount; });
    captureAll({"a", "b"});
    model().setSearchText("a");
    EXPECT_EQ(notificationCount, 0);
    drainEvents();
    EXPECT_EQ(notificationCount, 1);

    model().setSearchText("a");
    model().setSettings(model().settings());
    model().ensureValidSelection();
    model().reload();
    drainEvents();
    EXPECT_EQ(notificationCount, 1);

    // A flush delivers the pending change before it returns. The drain after it shows that the
    // delivery scheduled earlier does not then run a second time.
    model().setSearchFocused(true);
    model().flushChanges();
    EXPECT_EQ(notificationCount, 2);
    drainEvents();
    EXPECT_EQ(notificationCount, 2);
}

TEST_F(ModelStrip, ChangesHeldBackReachTheObserversAtAFlushWithTheNextChangeOrWhenTheirTimeIsUp) {
    int notificationCount = 0;
    const Subscription subscription = model().observe([&] { ++notificationCount; });
    // Flips the focus, so that each call makes a real change; setting the same value twice would
    // leave nothing to hold back. The returned count is taken after the event loop ran, when a
    // change that was not held would have arrived.
    const auto holdBackAChange = [&](double seconds) {
        model().setSearchFocused(!model().isSearchFocused());
        model().holdBackChanges(seconds);
        drainEvents();
        return notificationCount;
    };

    // Sixty seconds is far longer than the test runs, so the calls here can come only from the
    // flush or from the next change, not from the hold running out.
    EXPECT_EQ(holdBackAChange(60), 0);
    model().flushChanges();
    EXPECT_EQ(notificationCount, 1);

    EXPECT_EQ(holdBackAChange(60), 1);
    model().setSearchText("a");  // the held change goes out with this one, once
    drainEvents();
    EXPECT_EQ(notificationCount, 2);

    // This hold is short enough to run out during the test, and no further command is given: the
    // third call has to come from the timer alone.
    EXPECT_EQ(holdBackAChange(0.05), 2);
    EXPECT_TRUE(waitUntil([&] { return notificationCount == 3; }));

    // A hold is no change in itself, so flushing it must leave the count at 3.
    model().holdBackChanges(60);  // with nothing pending
    model().flushChanges();
    drainEvents();
    EXPECT_EQ(notificationCount, 3);
}

// Views can skip work when they are handed the same list again, so the model must keep a list
// whose content still holds. With the search on, the narrower "apri" still finds only the apricot,
// and neither the new cherry nor the edited banana matches it, so the found list stays too.
TEST_F(ModelStrip, WhatHasNotChangedKeepsItsIdentity) {
    const auto clips = captureAll({"apricot", "banana"});
    const StripEntryList entries = model().stripEntries();
    model().reload();
    model().prepareForStavelShow();
    EXPECT_EQ(model().stripEntries(), entries);
    EXPECT_EQ(model().visibleItems(), model().items());

    model().setSearchText("apr");
    const StripEntryList found = model().stripEntries();
    model().setSearchText("apri");
    capture("cherry");
    model().updateItemText(clips[1]->id, "blueberry");
    EXPECT_EQ(model().stripEntries(), found);
    EXPECT_EQ(model().itemByID(clips[0]->id), clips[0]);
    // The list taken before the edit still says "banana": an edit puts a new clip in the model and
    // leaves lists already handed out as they were.
    EXPECT_EQ((*entries)[1].item()->plainText, "banana");
}

// Both clips carry the same id but different texts. A presentation remembered by id alone would
// therefore be wrong for one of them, whichever was asked for first.
TEST_F(ModelStrip, CardTextsFollowAnEdit) {
    const ClipRef before = capture("before");
    EXPECT_EQ(model().cardTextPresentation(*before).displaySnippet, "before");
    model().updateItemText(before->id, "after");
    EXPECT_EQ(model().cardTextPresentation(*model().itemByID(before->id)).displaySnippet, "after");
    EXPECT_EQ(model().cardTextPresentation(*before).displaySnippet, "before");
}

// The board shows its clips in the order they were pinned: clips 3, 0 and 1 give "plum 1", "plum
// 3", "pear". A search from the board also finds "plum 2", which is not pinned there, and lists
// the matches in the order of the whole strip.
TEST_F(ModelStrip, APinboardHasItsOwnOrderAndASearchLooksBeyondIt) {
    const auto clips = captureAll({"plum 3", "pear", "plum 2", "plum 1"});
    model().selectTab(addPinboard("Fruit", {clips[3], clips[0], clips[1]}));
    model().selectAllVisible();
    EXPECT_THAT(visibleTexts(), ElementsAre("plum 1", "plum 3", "pear"));
    EXPECT_EQ(textsOf(model().orderedSelectedItems()), visibleTexts());

    model().setSearchText("p");
    model().setSearchText("plum");
    EXPECT_THAT(visibleTexts(), ElementsAre("plum 3", "plum 2", "plum 1"));
    EXPECT_THAT(selectedTexts(), ElementsAre("plum 3"));
    model().selectAllVisible();
    // The ordered selection is not the screen order here: the strip shows 3, 2, 1 and the ordered
    // items come out as 1, 2, 3, the earliest captured first. On the board above, the two orders
    // agree.
    EXPECT_THAT(textsOf(model().orderedSelectedItems()), ElementsAre("plum 1", "plum 2", "plum 3"));
    // Typing "p" and then "plum" is one search to the usage count, not one for each text.
    EXPECT_THAT(usage.features, ElementsAre(UsageFeature::search));
}

// The first clip lies just inside the seven days when the query is set, and drops out as time
// passes. No command follows the query, so the range has to be measured against the present moment
// and not against the time it was chosen.
TEST_F(ModelStrip, ADateRangeMovesWithTheClock) {
    const Date cutoff = Calendar::current().addingDays(-7, Date::now()).value();
    capture(ClipItem{.plainText = "about to leave", .createdAt = cutoff + 2});
    capture("recent");
    model().setSearchQuery({.dateRange = DateRangeFilter::lastWeek});
    EXPECT_TRUE(waitUntil([&] { return visibleTexts() == std::vector<std::string>{"recent"}; }));
}

// With notes alone there is nothing to choose between, so no filter is offered; the link makes it
// two kinds and both filters appear.
TEST_F(ModelStrip, QuickFiltersAreOfferedOnlyWhileThereIsAChoice) {
    using enum QuickClipFilter;
    capture("a note");
    showToolbarFilters(true);
    EXPECT_THAT(model().surfacedQuickFilters(), IsEmpty());
    const ClipRef address = captureLink("https://example.org");
    EXPECT_THAT(model().surfacedQuickFilters(), ElementsAre(link, text));

    // A quick filter replaces a kind filter instead of adding to it. Were both kept, link and text
    // together would match nothing.
    model().setSearchQuery({.kindFilter = ClipKind::link});
    model().setQuickFilter(text);
    EXPECT_EQ(model().searchQuery(), SearchQuery{.quickFilter = text});
    EXPECT_THAT(selectedTexts(), ElementsAre("a note"));
    EXPECT_THAT(model().surfacedQuickFilters(), ElementsAre(link, text));

    // Only the link contains "example", yet the text filter is still offered because it is the
    // active one, and the user needs it there to switch it off.
    model().setSearchText("example");
    EXPECT_THAT(model().surfacedQuickFilters(), ElementsAre(text));
    model().setSearchText("");
    // With the link gone only one kind remains, so the filters disappear and the active one ends
    // with them. Otherwise the strip would stay filtered with no button to show it.
    model().deleteItems({address->id});
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
}

TEST_F(ModelStrip, AQuickFilterEndsWithASecondClickOrWithTheToolbarSetting) {
    showToolbarFilters(true);
    model().setQuickFilter(QuickClipFilter::link);
    model().setQuickFilter(QuickClipFilter::link);
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
    model().setQuickFilter(QuickClipFilter::link);
    showToolbarFilters(false);
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
}

// Each step starts from the selection the step before it left, so the rows cannot be reordered or
// run alone.
TEST_F(ModelStrip, TheSelectionFollowsClicksAndKeys) {
    const auto clips = captureAll({"a", "b", "c", "d", "e"});
    const auto id = [&](char letter) { return clips[letter - 'a']->id; };
    struct Step {
        std::function<void()> action;
        // Letters stand in screen order, so "Bcd" means that b, c and d are selected and b is the
        // primary clip.
        std::string selected;  // the primary clip in upper case
    };
    // Extending spans from an anchor and replaces the earlier span: from d, going to b gives
    // "Bcd", and then to e gives "dE". The only selected clip cannot be toggled off. Toggling the
    // primary away passes the role to a clip still selected. Selecting all keeps the primary but
    // anchors at the front, so one extended step left gives "abC". Moves stop at the ends: 9 steps
    // from c reach e. Deleting the primary starts over at the first clip, even with e still
    // selected. A capture leaves the selection alone until the next show.
    const Step steps[] = {
        {[&] { model().selectSingle(id('d')); }, "D"},
        {[&] { model().toggleSelection(id('d')); }, "D"},
        {[&] { model().extendSelection(id('b')); }, "Bcd"},
        {[&] { model().moveSelection(-1, /*extend=*/true); }, "Abcd"},
        {[&] { model().extendSelection(id('e')); }, "dE"},
        {[&] { model().toggleSelection(id('b')); }, "Bde"},
        {[&] { model().toggleSelection(id('b')); }, "De"},
        {[&] { model().selectAllVisible(); }, "abcDe"},
        {[&] { model().moveSelection(-1, /*extend=*/true); }, "abC"},
        {[&] { model().deleteItems({id('b')}); }, "aC"},
        {[&] { model().moveSelection(9, /*extend=*/false); }, "E"},
        {[&] { model().toggleSelection(id('d')); }, "De"},
        {[&] { model().deleteItems({id('d')}); }, "A"},
        {[&] { model().moveSelection(-1, /*extend=*/false); }, "A"},
        {[&] { model().selectLast(); }, "E"},
        {[&] { capture("f"); }, "E"},
        {[&] { model().prepareForStavelShow(); }, "F"},
    };
    for (const auto& [action, expected] : steps) {
        action();
        std::string selected;
        for (const ClipRef& clip : model().selectedItemsInScreenOrder()) {
            selected += clip->id == model().primarySelectedID() ? text::uppercased(clip->plainText) : clip->plainText;
        }
        // Stops at the first mismatch, because later steps would only fail in its wake.
        ASSERT_EQ(selected, expected);
        // One letter stands for one clip, so the lengths must agree. This catches ids left in the
        // selection for clips that are no longer on screen, which the text above would not show.
        EXPECT_EQ(model().selectedItemIDs().size(), expected.size());
    }
}

// Without pinboards there is nowhere to switch to and the search stays. With two, the stops form a
// ring of no board, First and Last, so one step back from no board lands on Last and one step
// forward returns.
TEST_F(ModelStrip, TabsWrapAroundAndEndTheSearch) {
    model().setSearchText("kept");
    model().switchPinboard(1);
    EXPECT_EQ(model().searchQuery().text, "kept");

    addPinboard("First");
    const Uuid last = addPinboard("Last");
    model().setShowAllFilters(true);
    model().switchPinboard(-1);
    EXPECT_EQ(model().activePinboardID(), last);
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
    EXPECT_FALSE(model().showAllFilters());
    model().switchPinboard(1);
    EXPECT_EQ(model().activePinboardID(), std::nullopt);

    model().selectTab(last);
    model().deletePinboard(last);
    EXPECT_EQ(model().activePinboardID(), std::nullopt);
}

// The wanted clip is second on its board, so a jump that only opened the board and took the first
// clip would fail. "other" is visible again because the jump also ends the search.
TEST_F(ModelStrip, ASearchResultLeadsToWhereItLives) {
    const auto clips = captureAll({"wanted", "other"});
    const Uuid home = addPinboard("Home", {clips[1], clips[0]});
    model().setSearchText("wanted");
    model().jumpToHomeLocation();
    EXPECT_EQ(model().activePinboardID(), home);
    EXPECT_THAT(visibleTexts(), ElementsAre("other", "wanted"));
    EXPECT_THAT(selectedTexts(), ElementsAre("wanted"));
}

// Toggling over an empty strip reports nothing. Once open, a selection command asks for a new
// anchor, and a search without results closes the loupe instead of moving it, as no clip is left
// to point at.
TEST_F(ModelStrip, TheLoupeFollowsTheSelectionAndClosesOverAnEmptyStrip) {
    std::string calls;
    model().onLoupeVisibilityChanged = [&](bool isOpen) { calls += isOpen ? "open " : "close "; };
    model().onLoupeAnchorNeedsUpdate = [&] { calls += "move "; };
    model().toggleLoupe();
    EXPECT_EQ(calls, "");

    captureAll({"a", "b"});
    model().toggleLoupe();
    model().selectFirst();
    model().setSearchText("nothing has this");
    EXPECT_EQ(calls, "open move close ");
    EXPECT_FALSE(model().isLoupeActive());
    EXPECT_EQ(model().primarySelectedID(), std::nullopt);
}

// No visibility handler is set here, which is how the model knows that there is no loupe panel.
// The loupe then counts as active but not as open, and the same toggle ends it.
TEST_F(ModelStrip, WithoutALoupePanelThePreviewSheetStandsIn) {
    const ClipRef clip = capture("a");
    model().toggleLoupe();
    EXPECT_EQ(model().previewingItem(), clip);
    EXPECT_FALSE(model().isLoupeOpen());
    model().toggleLoupe();
    EXPECT_FALSE(model().isLoupeActive());
}

// The paste does not clear the search itself, so the strip keeps its content until the next show,
// which brings back all clips with the first one selected.
TEST_F(ModelStrip, TheSearchOutlastsThePanelUnlessItEndedInAPaste) {
    captureAll({"apple", "banana"});
    model().setSearchText("banana");
    model().prepareForStavelShow();
    EXPECT_THAT(visibleTexts(), ElementsAre("banana"));

    model().pasteSelected(false);
    EXPECT_THAT(visibleTexts(), ElementsAre("banana"));
    model().prepareForStavelShow();
    EXPECT_THAT(visibleTexts(), ElementsAre("apple", "banana"));
    EXPECT_THAT(selectedTexts(), ElementsAre("apple"));
}

// Staging puts the strip into the state of the next show ahead of time, by the same rule about
// pastes, and takes the date it is given as the reference date.
TEST_F(ModelStrip, TheHiddenPanelIsStagedAsItsNextShowWillBe) {
    captureAll({"apple", "banana", "cherry"});
    model().setSearchText("an");
    model().selectSingle(model().visibleItems()->back()->id);
    const Date later = Date::now() + 600;
    model().stageNextStavelShow(later);
    EXPECT_THAT(visibleTexts(), ElementsAre("banana")) << "without a paste the search stays";
    EXPECT_THAT(selectedTexts(), ElementsAre("banana"));
    EXPECT_EQ(model().stavelReferenceDate(), later);

    model().setSearchText("a");
    // Selects the last match, banana, so that the selection found on apple afterwards must come
    // from the reset.
    model().selectSingle(model().visibleItems()->back()->id);
    model().pasteSelected(false);
    model().stageNextStavelShow();
    EXPECT_THAT(visibleTexts(), ElementsAre("apple", "banana", "cherry"));
    EXPECT_THAT(selectedTexts(), ElementsAre("apple"));
    // Staging must not use up the reset that the paste left pending: a search set between the
    // staging and the show is still cleared by the show.
    model().setSearchText("ch");
    model().prepareForStavelShow();
    EXPECT_THAT(visibleTexts(), ElementsAre("apple", "banana", "cherry"))
        << "the paste's reset still comes at the show";
}

}  // namespace
}  // namespace quellio
