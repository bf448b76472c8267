/*
 * Checks that a model which takes changes into its loaded lists ends up with the same lists as a
 * model built afterwards on the same store. One table holds ways to look at the clips, another
 * holds changes to them, and each pair runs in a fixture of its own. Two further tests look at the
 * lists themselves: a capture has to extend the list made before it, and a cleared search has to
 * bring back the history's entries. The lists are read before the change, because only a list that
 * is already made can be carried over.
 */
#include <gmock/gmock.h>

#include <functional>

#include "Support/ModelFixture.h"

// A capture or an edit is taken into the loaded lists without reading the store again. Whatever the tab and the query,
// the model must then show what a model that has just read the store shows.

namespace quellio {
namespace {

// Four clips dated one second apart and about a hundred seconds back. A clip captured now
// therefore goes in front of them, and one dated ten seconds before apple goes behind. The history
// shows them newest first: bread, mango, link, apple.
struct History : ModelFixture {
    History() {
        const Date start = Date::now() - 100;
        apple = capture(ClipItem{.plainText = "apple", .createdAt = start});
        link = capture(ClipItem{.kind = ClipKind::link,
                                .plainText = "https://example.com/banana",
                                .urlString = "https://example.com/banana",
                                .createdAt = start + 1});
        mango = capture(ClipItem{.plainText = "mango", .createdAt = start + 2});
        bread = capture(ClipItem{.plainText = "banana bread", .createdAt = start + 3});
        // Mango and bread stay off the pinboard, so changes to those two must leave its tab as it
        // was.
        pinboardID = addPinboard("Fruit", {link, apple});
    }

    /// The same content copied again, which the store answers with the clip that it already has.
    ClipRef recapture(const ClipRef& clip) {
        // The date is left out, so the repeat does not carry the one from the first capture.
        return capture(ClipItem{.kind = clip->kind, .plainText = clip->plainText, .urlString = clip->urlString});
    }

    ClipRef apple, link, mango, bread;
    Uuid pinboardID;
};

std::vector<std::string> textsOf(const StripEntryList& entries) {
    std::vector<std::string> texts;
    for (const StavelStripEntry& entry : *entries) texts.push_back(entry.item()->plainText);
    return texts;
}

// Compares the clips behind the references, because two models need not hold the same object for
// the same clip. Lists of different lengths count as unequal.
bool sameClips(std::span<const ClipRef> a, std::span<const ClipRef> b) {
    return std::ranges::equal(a, b, [](const ClipRef& x, const ClipRef& y) { return *x == *y; });
}

// EXPECT lets the remaining lists be compared after one differs. Texts are printed or compared
// next to sameClips because that yields only a bool, while sameClips catches clips whose texts
// agree but whose other fields do not.
void expectSameContent(AppModel& model, AppModel& fresh) {
    EXPECT_TRUE(sameClips(*model.items(), *fresh.items())) << testing::PrintToString(textsOf(*model.items()));
    EXPECT_EQ(textsOf(*model.visibleItems()), textsOf(*fresh.visibleItems()));
    EXPECT_TRUE(sameClips(*model.visibleItems(), *fresh.visibleItems()));
    EXPECT_EQ(textsOf(model.stripEntries()), textsOf(fresh.stripEntries()));
    EXPECT_EQ(textsOf(*model.stripDisplayItems()), textsOf(*fresh.stripDisplayItems()));
    EXPECT_EQ(model.availableQuickFilters(), fresh.availableQuickFilters());
    EXPECT_EQ(model.searchQuery(), fresh.searchQuery());
}

TEST(ModelLoadedChanges, ShowWhatAFreshReadOfTheStoreShows) {
    struct View {
        const char* name;
        std::function<void(AppModel&, const History&)> show;
    };
    // The search for "an" matches the link, mango and bread but not apple, so the edit to "apple
    // banana" has to bring apple into the result. Under the type filter the text clips captured
    // later must stay out.
    const View views[] = {
        {"history", [](AppModel&, const History&) {}},
        {"search", [](AppModel& model, const History&) { model.setSearchText("an"); }},
        {"type", [](AppModel& model, const History&) { model.setSearchQuery({.kindFilter = ClipKind::link}); }},
        {"quick filter", [](AppModel& model, const History&) { model.setQuickFilter(QuickClipFilter::text); }},
        {"pinboard", [](AppModel& model, const History& history) { model.selectTab(history.pinboardID); }},
    };
    struct Change {
        const char* name;
        std::function<void(History&)> make;
    };
    // The dates decide where a clip is put in: link + 0.5 is start + 1.5, between the link at
    // start + 1 and mango at start + 2. Such a clip cannot simply be placed in front.
    const Change changes[] = {
        {"new clip", [](History& history) { history.capture("new banana"); }},
        {"two new clips",
         [](History& history) {
             history.captureAll({"second banana", "first banana"});
         }},
        {"older than all",
         [](History& history) {
             history.capture(ClipItem{.plainText = "old banana", .createdAt = history.apple->createdAt - 10});
         }},
        {"between two",
         [](History& history) {
             history.capture(ClipItem{.plainText = "middle banana", .createdAt = history.link->createdAt + 0.5});
         }},
        {"recaptured", [](History& history) { history.recapture(history.link); }},
        {"newest recaptured", [](History& history) { history.recapture(history.bread); }},
        {"pinned on arrival",
         [](History& history) {
             const ClipRef clip = history.capture("pinned banana");
             history.model().pinItems({clip->id}, history.pinboardID);
         }},
        {"deleted", [](History& history) { history.model().deleteItems({history.mango->id}); }},
        {"newest deleted, then a new clip",
         [](History& history) {
             history.model().deleteItems({history.bread->id});
             history.capture("banana split");
         }},
        {"edited", [](History& history) { history.model().updateItemText(history.apple->id, "apple banana"); }},
    };

    for (const View& view : views) {
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << view.name << ", " << change.name);
            // Five views times ten changes make fifty runs, each with a new fixture so that no
            // change leaks into the next pair.
            History history;
            AppModel& model = history.model();
            view.show(model, history);
            // What the strip reads, so that the change finds every list already made.
            model.stripEntries();
            model.availableQuickFilters();
            const ClipList shown = model.stripDisplayItems();
            // Selects the second clip where there is one, because the first is also the fallback
            // and could not show whether the selection was kept.
            if (shown->size() > 1) model.selectSingle((*shown)[1]->id);
            const std::optional<Uuid> selected = model.primarySelectedID();

            change.make(history);
            // Built only after the change, so that what it reads from the store already contains
            // it.
            AppModel fresh(history.dependencies);
            view.show(fresh, history);
            expectSameContent(model, fresh);

            const ClipList strip = model.stripDisplayItems();
            const bool isStillShown =
                std::ranges::any_of(*strip, [&](const ClipRef& clip) { return clip->id == selected; });
            // The selection stays while its clip is on show, and otherwise moves to the front
            // clip, or to none in an empty strip. In the history view mango is selected, so
            // deleting it must select bread.
            const std::optional<Uuid> expected = isStillShown     ? selected
                                                 : strip->empty() ? std::nullopt
                                                                  : std::optional(strip->front()->id);
            EXPECT_EQ(model.primarySelectedID(), expected);

            // A new query on top of the change shows whether the lists behind the current view
            // were kept up to date as well.
            model.setSearchText("banana");
            fresh.setSearchText("banana");
            expectSameContent(model, fresh);
        }
    }
}

TEST(ModelLoadedChanges, ACaptureAddsToTheListsOnShowWithoutMakingThemAgain) {
    History history;
    AppModel& model = history.model();
    const ClipList items = model.items();
    const StripEntryList entries = model.stripEntries();

    history.capture("new");
    // The old list still stands whole behind the one new clip, hence a count of 1.
    EXPECT_EQ(model.items()->countInFrontOf(*items), 1u);
    EXPECT_EQ(model.visibleItems(), model.items());
    EXPECT_EQ(model.stripEntries()->countInFrontOf(*entries), 1u);
    EXPECT_EQ(textsOf(model.stripEntries()), textsOf(*model.items()));

    // The lists from before stay as they were.
    EXPECT_EQ(textsOf(entries),
              (std::vector<std::string>{"banana bread", "mango", "https://example.com/banana", "apple"}));
    EXPECT_EQ(textsOf(*items), textsOf(entries));
}

TEST(ModelLoadedChanges, ClearingASearchGivesBackTheHistorysEntriesUnlessClipsWentMeanwhile) {
    History history;
    AppModel& model = history.model();
    const StripEntryList entries = model.stripEntries();
    // Runs the given change while the search is on show, when the history's own entries are out of
    // sight. The three calls below share one model, so "new" from the second is still there in the
    // third; it does not match "banana" and leaves the expected search result alone.
    const auto searchThen = [&](const std::function<void()>& meanwhile) {
        model.setSearchText("banana");
        EXPECT_EQ(textsOf(model.stripEntries()),
                  (std::vector<std::string>{"banana bread", "https://example.com/banana"}));
        meanwhile();
        model.setSearchText("");
        EXPECT_EQ(textsOf(model.stripEntries()), textsOf(*model.items()));
        return model.stripEntries();
    };

    EXPECT_EQ(searchThen([] {}), entries);
    EXPECT_EQ(searchThen([&] { history.capture("new"); })->countInFrontOf(*entries), 1u);
    const StripEntryList afterDeletion = searchThen([&] { model.deleteItems({history.mango->id}); });
    // Without mango the old entries are no longer the tail of the new list, so there is no count
    // to give.
    EXPECT_FALSE(afterDeletion->countInFrontOf(*entries));
    EXPECT_EQ(textsOf(afterDeletion),
              (std::vector<std::string>{"new", "banana bread", "https://example.com/banana", "apple"}));
}

}  // namespace
}  // namespace quellio
