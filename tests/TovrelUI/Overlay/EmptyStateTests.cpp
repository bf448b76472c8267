/*
 * Checks what the card strip shows when it has no cards to show, and where the buttons offered
 * there lead. The state follows from the active tab and the search query, both set on the model
 * and read from the host once events are drained. The buttons act back on the model, which brings
 * the cards or another view in turn.
 */
#include "OverlayFixture.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Overlay/StavelCardStripHost.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

using State = StavelCardStripHost::EmptyState;

class EmptyStates : public OverlayTest {
public:
    StavelCardStripHost& host = overlay.stripHost();

    /// The button of the empty state with that accessible name.
    PressButton* button(const QString& name) {
        for (auto* each : host.findChildren<QAbstractButton*>()) {
            if (each->accessibleName() == name || each->text() == name) {
                // A match that is hidden is passed over and the search goes on. Visibility is
                // judged relative to the host, so it does not depend on the panel being shown. The
                // cast is unchecked: a name asked for must belong to a PressButton.
                if (each->isVisibleTo(&host)) return static_cast<PressButton*>(each);
            }
        }
        return nullptr;
    }
};

// A query outranks an empty pinboard: with a colour filter the empty one reports noMatch, without
// it emptyPinboard. The cards are visible exactly when the state is none.
TEST_F(EmptyStates, TheFirstMatchingStateShows) {
    const Uuid empty = addPinboard("Empty");
    const Uuid full = addPinboard("Full", {capture("kept")});
    const struct {
        std::optional<Uuid> tab;
        SearchQuery query;
        State state;
    } cases[] = {{std::nullopt, {}, State::none},
                 {empty, {}, State::emptyPinboard},
                 {empty, {.quickFilter = QuickClipFilter::color}, State::noMatch},
                 {full, {.text = "nothing like it"}, State::noMatch},
                 {full, {.quickFilter = QuickClipFilter::link}, State::noMatch},
                 {full, {}, State::none}};
    for (const auto& [tab, query, state] : cases) {
        model().setActivePinboardID(tab);
        model().setSearchQuery(query);
        drainEvents();
        EXPECT_EQ(host.emptyState(), state) << query.text;
        EXPECT_EQ(host.cardStrip().isVisibleTo(&host), state == State::none);
    }
}

TEST_F(EmptyStates, TheEmptyHistoryNamesTheShortcutThatWorks) {
    const HotkeyBinding binding = model().settings().shortcuts.activateStavel;
    EXPECT_EQ(StavelEmptyStateTip::text(binding, {}), "Press Super+Shift+V to open the Stavel anytime.");
    // A handler that failed to install leaves no shortcut working, so there is no tip at all.
    EXPECT_EQ(StavelEmptyStateTip::text(binding, {.handlerInstallStatus = -9874}), std::nullopt);
}

TEST_F(EmptyStates, BackToClipboardLeavesAnEmptyPinboard) {
    capture("in the history");
    model().selectTab(addPinboard("Empty"));
    showPanel();
    ASSERT_EQ(host.emptyState(), State::emptyPinboard);
    PressButton* back = button("Back to Clipboard");
    ASSERT_NE(back, nullptr);
    click(*back);
    EXPECT_EQ(model().activePinboardID(), std::nullopt);
    EXPECT_EQ(host.emptyState(), State::none);

    // The test's only pinboard is the front one, so this returns to the same empty state for the
    // key to leave.
    model().selectTab(model().pinboards().front().id);
    drainEvents();
    press(panel, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(model().activePinboardID(), std::nullopt) << "the key on the button does the same";

    model().selectTab(model().pinboards().front().id);
    drainEvents();
    click(*button("New Text Clip"));
    EXPECT_TRUE(model().isPresentingNewItem());
}

TEST_F(EmptyStates, ClearSearchBringsThePinboardsClipsBack) {
    model().selectTab(addPinboard("Full", {capture("kept")}));
    // The text and the kind are both set, so clearing just one of them would not give the empty
    // query expected below. The pinboard stays selected throughout.
    model().setSearchQuery({.text = "absent", .kindFilter = ClipKind::image});
    model().setShowAllFilters(true);
    showPanel();
    ASSERT_EQ(host.emptyState(), State::noMatch);
    click(*button("Clear Search"));
    EXPECT_EQ(model().searchQuery(), SearchQuery{});
    EXPECT_FALSE(model().showAllFilters());
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(host.emptyState(), State::none);
}

}  // namespace
}  // namespace quellio
