/*
 * Drives the row of pinboard tabs and the popover that names and colours a pinboard. The tab tests
 * send drags, context menus and wheel turns straight to the widgets, then read the result from the
 * model, the store or the tab's look. The editor tests follow typed letters from the panel or the
 * search into the name field, by way of a pending text that is shared outside the popover.
 * Pinboards added through the fixture are followed by a reload before the strip is asked for their
 * tabs, and events are drained before widgets are read.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QWheelEvent>

#include "OverlayFixture.h"
#include "TovrelPlatform/Keys/KeyPress.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Overlay/PinboardEditorPopover.h"
#include "TovrelUI/Overlay/PinboardPopoverKeyboard.h"
#include "TovrelUI/Overlay/StavelPinboardTabStrip.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// Starts with three captured clips, so there are cards to drop and pin, and keeps a reference to
// the strip that the panel's overlay owns.
class PinboardTabs : public OverlayTest {
public:
    // Names in the model's order, which is the order the move tests compare.
    std::vector<std::string> pinboardNames() {
        std::vector<std::string> names;
        for (const Pinboard& pinboard : model().pinboards()) names.push_back(pinboard.name);
        return names;
    }

    /// Drops `data` on the tab, as a drag from the strip or another tab ends there.
    void drop(QWidget& tab, const QMimeData& data) {
        // The enter goes first, as in a real drag, and the drop follows whether or not it was
        // accepted. Both events merely point at the data, so it has to live until this method
        // returns. A provider made in the call's argument does, since a temporary lasts to the end
        // of the full expression.
        QDragEnterEvent enter(tab.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&tab, &enter);
        QDropEvent dropped(tab.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&tab, &dropped);
        drainEvents();
    }

    std::vector<ClipRef> clips = captureAll({"a", "b", "c"});
    StavelPinboardTabStrip& tabs = overlay.tabStrip();
};

TEST_F(PinboardTabs, FollowThePinboardsInPlace) {
    // A name full of traps for Qt: tags that a tool tip would take as rich text, an ampersand that
    // a button may take as a mnemonic, and a place marker that QString::arg would fill. It has to
    // come out letter for letter.
    const Uuid id = addPinboard("<b>A&B</b> %1");
    model().reload();
    showPanel();
    ToolbarButton* tab = tabs.tabFor(id);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->look().title, "<b>A&B</b> %1");
    EXPECT_EQ(tab->toolTip(), plainToolTip("<b>A&B</b> %1"));
    EXPECT_EQ(tab->accessibleName(), "<b>A&B</b> %1");

    click(*tab);
    EXPECT_EQ(model().activePinboardID(), id);
    EXPECT_TRUE(tab->look().chrome.isActive);
    // The tab's pointer is kept across the rename and compared below, so an update must change the
    // existing button and not build a new one.
    model().updatePinboard(id, "Renamed", PinboardColor::sky);
    drainEvents();
    EXPECT_EQ(tabs.tabFor(id), tab) << "the same tab, so hover and drags survive";
    EXPECT_EQ(tab->look().title, "Renamed");

    model().setSearchText("a");
    drainEvents();
    EXPECT_FALSE(tab->look().chrome.isActive) << "a search spans every tab";
    // With no id, tabFor gives the history's tab. Neither it nor the pinboard's tab may look
    // active during a search.
    EXPECT_FALSE(tabs.tabFor(std::nullopt)->look().chrome.isActive);
}

TEST_F(PinboardTabs, DroppedCardsArePinnedWithTheirSelection) {
    const Uuid work = addPinboard("Work");
    model().reload();
    showPanel();
    // Selects "a" and "b", then drags "b" alone. As the dragged card belongs to the selection,
    // both are pinned.
    model().selectSingle(clips[0]->id);
    model().extendSelection(clips[1]->id);
    drop(*tabs.tabFor(work), *ClipDrop::dragProvider(clips[1], model()));
    model().selectTab(work);
    EXPECT_THAT(visibleTexts(), ElementsAre("a", "b"));

    const Uuid other = addPinboard("Other");
    model().reload();
    // Back to the history, where "c" can be seen. The selection is now "a", so dragging "c" must
    // leave "a" behind.
    model().selectTab(std::nullopt);
    model().selectSingle(clips[0]->id);
    drainEvents();
    drop(*tabs.tabFor(other), *ClipDrop::dragProvider(clips[2], model()));
    model().selectTab(other);
    EXPECT_THAT(visibleTexts(), ElementsAre("c")) << "an unselected card comes alone";
}

TEST_F(PinboardTabs, ADroppedTabTakesThePlaceOfTheTarget) {
    const Uuid first = addPinboard("first");
    addPinboard("second");
    const Uuid third = addPinboard("third");
    model().reload();
    showPanel();
    // The dropped tab takes the target's index and the others close up: first goes from place 0 to
    // place 2, so third moves to place 1 and not to the end.
    drop(*tabs.tabFor(third), *ClipDrop::pinboardDragProvider(first));
    EXPECT_THAT(pinboardNames(), ElementsAre("second", "third", "first"));
    // Dropped on itself, a tab stays where it is.
    drop(*tabs.tabFor(first), *ClipDrop::pinboardDragProvider(first));
    EXPECT_THAT(pinboardNames(), ElementsAre("second", "third", "first"));

    QMimeData text;
    // Plain text that looks like a dragged tab but holds no valid id must not reorder anything.
    text.setText("pinboard:not-a-uuid");
    drop(*tabs.tabFor(third), text);
    EXPECT_THAT(pinboardNames(), ElementsAre("second", "third", "first"));
}

TEST_F(PinboardTabs, ATabsMenuEditsOrDeletesItsPinboardAndTheHistoryHasNone) {
    const Uuid work = addPinboard("Work");
    model().pinItems({clips[0]->id}, work);
    model().reload();
    showPanel();
    // The menu that a secondary click on the tab opens, or none.
    const auto menuOf = [](ToolbarButton& tab) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, tab.rect().center(), tab.mapToGlobal(tab.rect().center()));
        QCoreApplication::sendEvent(&tab, &event);
        // With no popup open the cast is given null and returns null, so the same helper can also
        // prove that a tab has no menu.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    const auto choose = [&](const QString& entry) {
        // A new menu is opened for each choice. The ASSERT after it leaves just this lambda, not
        // the test.
        QMenu* menu = menuOf(*tabs.tabFor(work));
        ASSERT_NE(menu, nullptr);
        std::vector<QString> titles;
        for (QAction* action : menu->actions()) titles.push_back(action->text());
        // The empty title in the middle is the separator.
        EXPECT_THAT(titles, ElementsAre("Edit Pinboard…", "", "Delete Pinboard"));
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) action->trigger();
        }
        // Closed before the next choice, because menuOf reads whichever popup is active and would
        // otherwise find this one again.
        menu->close();
        drainEvents();
    };

    choose("Edit Pinboard…");
    ASSERT_TRUE(model().editingPinboard());
    EXPECT_EQ(model().editingPinboard()->id, work);
    // Ends the editing before the next menu is opened on the same tab.
    model().setEditingPinboard(std::nullopt);
    drainEvents();

    choose("Delete Pinboard");
    EXPECT_THAT(pinboardNames(), ElementsAre());
    EXPECT_EQ(store.fetchItem(clips[0]->id), std::nullopt) << "its clips go with it";
    // One undo has to bring back both the pinboard and its clip. The clip is compared with the id
    // from before the deletion, so the pinboard must return under that same id.
    model().undoLastStoreAction();
    drainEvents();
    EXPECT_THAT(pinboardNames(), ElementsAre("Work"));
    EXPECT_EQ(store.fetchItem(clips[0]->id)->pinboardID, work);

    EXPECT_EQ(menuOf(*tabs.tabFor(std::nullopt)), nullptr);
}

TEST_F(PinboardTabs, TheTabUnderADragIsRingedInItsColour) {
    const Uuid left = addPinboard("left");
    const Uuid right = addPinboard("right", {}, PinboardColor::rose);
    model().reload();
    showPanel();
    const std::unique_ptr<QMimeData> card = ClipDrop::dragProvider(clips[0], model());
    // Enters the tab with the card unless other data is given, and tells whether the tab accepted
    // it. That answer is what lets a drop follow in Qt.
    const auto enter = [&](Uuid id, const QMimeData* data = nullptr) {
        QWidget& tab = *tabs.tabFor(id);
        QDragEnterEvent event(tab.rect().center(), Qt::CopyAction, data ? data : card.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&tab, &event);
        return event.isAccepted();
    };
    const auto leave = [&](Uuid id) {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(tabs.tabFor(id), &event);
    };
    EXPECT_TRUE(enter(left));
    EXPECT_EQ(tabs.targetedPinboardID(), left);
    // Left before the other tab is entered, so the target that is read next comes from the second
    // enter alone.
    leave(left);
    EXPECT_TRUE(enter(right));
    EXPECT_EQ(tabs.targetedPinboardID(), right);
    EXPECT_FALSE(tabs.tabFor(left)->look().ring);
    // The ring takes the pinboard's own colour. It is an optional, and is empty on a tab that is
    // not the target.
    EXPECT_EQ(tabs.tabFor(right)->look().ring, viewColor(PinboardColor::rose));
    leave(right);
    EXPECT_EQ(tabs.targetedPinboardID(), std::nullopt);
    EXPECT_FALSE(tabs.tabFor(right)->look().ring);

    QMimeData nothing;
    nothing.setData("application/x-other", "x");
    EXPECT_FALSE(enter(left, &nothing)) << "a drop of neither kind is refused";
    EXPECT_EQ(tabs.targetedPinboardID(), std::nullopt);
}

TEST_F(PinboardTabs, AWideRowScrollsUnderThePlainWheel) {
    // Enough tabs to be wider than the row. The ASSERT below checks that, since the rest means
    // nothing without it.
    for (int index = 0; index < 14; ++index) addPinboard("Pinboard number " + std::to_string(index));
    model().reload();
    showPanel();
    ASSERT_TRUE(tabs.isOverflowing());
    EXPECT_FALSE(tabs.showsLeadingFade());
    EXPECT_TRUE(tabs.showsTrailingFade());

    // One notch of an ordinary wheel: no pixel delta, and -120 as the vertical angle. The row has
    // to turn this vertical movement into a sideways one.
    QWheelEvent wheel(tabs.rect().center(), tabs.mapToGlobal(tabs.rect().center()), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&tabs, &wheel);
    EXPECT_GT(tabs.scrollOffset(), 0);
    EXPECT_TRUE(tabs.showsLeadingFade());

    // Deletes from the end, asking the model for its last pinboard anew each time because the list
    // shrinks. The offset must then return to 0, or the row would stay shifted with nothing left
    // to scroll.
    for (int index = 0; index < 14; ++index) model().deletePinboard(model().pinboards().back().id);
    drainEvents();
    EXPECT_FALSE(tabs.isOverflowing());
    EXPECT_EQ(tabs.scrollOffset(), 0);
}

TEST_F(PinboardTabs, TheRowBringsTheActiveTabIntoViewWhicheverWayItBecomesActive) {
    for (int index = 0; index < 30; ++index) addPinboard("Pinboard number " + std::to_string(index));
    model().reload();
    showPanel();
    ASSERT_TRUE(tabs.isOverflowing());
    // Looks the id up by its present place and returns a copy. After a move or an undo the same
    // index can therefore name another pinboard.
    const auto pinboard = [&](std::size_t index) { return model().pinboards().at(index).id; };
    // Wholly inside the row's visible part, clear of the fades at the ends that hide more.
    const auto activeTabIsInView = [&] {
        const ToolbarButton* tab = tabs.tabFor(model().activePinboardID());
        if (!tab) return false;
        // The tab's place within the strip, so the scrolling is already counted in.
        const QRect frame(tab->mapTo(&tabs, QPoint()), tab->size());
        // The plus button and the gap before it take up the strip's end, so tabs are visible just
        // in what remains.
        const int viewport = tabs.width() - StavelPinboardTabStrip::kPlusSide - StavelPinboardTabStrip::kSpacing;
        // QRect::right() is the last column inside the rectangle, hence the strict comparison with
        // the width. A fade narrows the range only on the side where it is shown.
        return frame.left() >= (tabs.showsLeadingFade() ? StavelPinboardTabStrip::kLeadingFade : 0) &&
               frame.right() < viewport - (tabs.showsTrailingFade() ? StavelPinboardTabStrip::kTrailingFade : 0);
    };
    // The ways by which the active tab can end up out of view. They run in turn on the same model,
    // so the order and number of pinboards that one case leaves are what the next one starts from.
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"Ctrl+Right fifteen times",
         [&] {
             for (int step = 0; step < 15; ++step) press(panel, Qt::Key_Right, Qt::ControlModifier);
         }},
        {"a new pinboard", [&] { model().createPinboard("The newest", PinboardColor::sky); }},
        {"the active tab dropped on the last", [&] { model().movePinboard(pinboard(0), pinboard(29)); }},
        {"an undone move of the last tab to the front",
         [&] {
             const Uuid last = pinboard(29);
             // Sets the row up at the far end, then moves the active tab to the front. The check
             // that follows makes sure the row scrolled back, with the offset short of the second
             // tab. Only then does the undo have to scroll it out again.
             model().selectTab(last);
             model().movePinboard(last, pinboard(0));
             drainEvents();
             ASSERT_LT(tabs.scrollOffset(), tabs.tabFor(pinboard(1))->x());
             model().undoLastStoreAction();
             ASSERT_EQ(pinboard(29), last);
         }},
        {"the panel opening on it",
         [&] {
             controller.hide();
             // The active pinboard changes while the panel is hidden, so showing it must scroll to
             // the tab as well.
             model().setActivePinboardID(pinboard(27));
             controller.show();
         }},
    };
    for (const auto& [change, apply] : cases) {
        SCOPED_TRACE(change);
        // Each case begins from the first pinboard with the row unscrolled. A tab that is in view
        // afterwards was thus brought there by the case itself.
        model().selectTab(std::nullopt);
        drainEvents();
        ASSERT_EQ(tabs.scrollOffset(), 0);
        model().selectTab(pinboard(0));
        drainEvents();
        ASSERT_EQ(tabs.scrollOffset(), 0);
        // An ASSERT inside a case returns from its lambda alone. This wrapper passes the failure
        // on and ends the test.
        ASSERT_NO_FATAL_FAILURE(apply());
        drainEvents();
        // In the cases that move the active tab, the pinboard stays the same but its place
        // changes, so the first place now belongs to another.
        EXPECT_NE(model().activePinboardID(), pinboard(0));
        EXPECT_TRUE(activeTabIsInView()) << tabs.scrollOffset();
        EXPECT_TRUE(tabs.showsLeadingFade()) << "what it hides is still faded";
    }
}

TEST_F(PinboardTabs, AnOverflowingRowDrawsItsActiveTabAsARowThatFits) {
    const Uuid first = addPinboard("First", {}, PinboardColor::rose);
    for (int index = 1; index < 3; ++index) addPinboard("Pinboard number " + std::to_string(index));
    model().reload();
    showPanel();
    // The active tab as the strip draws it, its fade included, with the history's tab or the first pinboard's active,
    // in light and in dark.
    std::vector<QRgb> tints;
    const auto picturesOfActiveTabs = [&] {
        std::vector<QImage> pictures;
        // Refilled on every call in the same order as the pictures: light with the history, light
        // with the first pinboard, then dark with each. One index then fits both lists.
        tints.clear();
        for (const bool isDark : {false, true}) {
            SystemAppearance::setOverride(SystemAppearance{.isDark = isDark});
            for (const std::optional<Uuid> active : {std::optional<Uuid>(), std::optional(first)}) {
                model().selectTab(active);
                drainEvents();
                const ToolbarButton& tab = *tabs.tabFor(active);
                pictures.push_back(tabs.grab(QRect(tab.mapTo(&tabs, QPoint()), tab.size())).toImage());
                // Read while the override is still in force, as the colours may differ between
                // light and dark.
                tints.push_back((active ? viewColor(PinboardColor::rose) : SystemColors::accent()).rgb());
            }
        }
        // The override reaches beyond this test, so it is taken back before the pictures are
        // compared.
        SystemAppearance::setOverride(std::nullopt);
        return pictures;
    };
    ASSERT_FALSE(tabs.isOverflowing());
    // Taken while three pinboards still fit the row, these are the pattern for the pictures taken
    // with thirty.
    const std::vector<QImage> few = picturesOfActiveTabs();

    for (int index = 3; index < 30; ++index) addPinboard("Pinboard number " + std::to_string(index));
    model().reload();
    drainEvents();
    ASSERT_TRUE(tabs.isOverflowing());
    const std::vector<QImage> many = picturesOfActiveTabs();
    ASSERT_EQ(many.size(), few.size());
    // A point near the left edge at half height, where the tab is expected to show its bare tint
    // and no letter of the title.
    const QPoint fill(8, few[0].height() / 2);
    for (std::size_t index = 0; index < few.size(); ++index) {
        EXPECT_EQ(few[index].pixel(fill), tints[index]) << index;
        EXPECT_EQ(many[index].pixel(fill), tints[index]) << "only the hidden ends fade: " << index;
        EXPECT_TRUE(many[index] == few[index]) << index;
    }
}

class PinboardEditor : public PinboardTabs {
public:
    // Drains events first, so that a change of the model has opened or closed the popover by the
    // time it is read. Gives null when none is open. Ask again after a change instead of keeping
    // the pointer.
    PinboardEditorPopover* editor() {
        drainEvents();
        return tabs.editor();
    }
};

TEST_F(PinboardEditor, TypingRightAfterTheShortcutNamesTheNewPinboard) {
    showPanel();
    press(panel, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // Straight after the shortcut, before the editor has the keyboard: the panel still gets the keys.
    for (const QChar character : QString("Notes")) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, character);
        QCoreApplication::sendEvent(panel.windowHandle(), &event);
    }
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor()->nameField().text() == "Notes"; }));
    // The letters were sent to the panel, whose plain typing otherwise goes to the search.
    EXPECT_EQ(model().searchQuery().text, "") << "no letter went to the search";

    QTest::keyClick(&editor()->nameField(), Qt::Key_Return);
    drainEvents();
    EXPECT_THAT(pinboardNames(), ElementsAre("Notes"));
    EXPECT_EQ(model().activePinboard()->name, "Notes");
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(PinboardEditor, AKeyForTheEditorIsPerformedInItsField) {
    showPanel();
    // Text that waits before the editor exists, and which the editor must take into its field when
    // it opens.
    PinboardPopoverKeyboard::pendingText() = "ab";
    model().setPresentingNewPinboard(true);
    ASSERT_NE(editor(), nullptr);
    // The field takes keys once the window manager has given the editor the keyboard, which a loaded machine delays.
    ASSERT_TRUE(waitUntil([&] { return editor()->isActiveWindow(); }));
    const auto key = [](std::uint32_t code, std::string characters, std::vector<ModifierKeyChoice> modifiers = {}) {
        return KeyPress{.keyCode = code, .modifiers = std::move(modifiers), .characters = std::move(characters)};
    };
    // From "ab": C makes "abC", Left puts the caret before the C, and Backspace removes the b,
    // which leaves "aC". The first key has no known code, so its letter must come from the
    // characters.
    EXPECT_TRUE(PinboardPopoverKeyboard::forward(key(keyCodes::kUnknown, "C", {ModifierKeyChoice::shift})));
    EXPECT_TRUE(PinboardPopoverKeyboard::forward(key(keyCodes::kLeft, "")));
    EXPECT_TRUE(PinboardPopoverKeyboard::forward(key(keyCodes::kBackspace, "\b")));
    // A key with the command modifier, Tab and Up are not the field's to perform. False tells the
    // caller so, and the text stays as it was.
    EXPECT_FALSE(PinboardPopoverKeyboard::forward(key(keyCodes::kUnknown, "x", {ModifierKeyChoice::command})));
    EXPECT_FALSE(PinboardPopoverKeyboard::forward(key(keyCodes::kTab, "\t")));
    EXPECT_FALSE(PinboardPopoverKeyboard::forward(key(keyCodes::kUp, "")));
    EXPECT_EQ(editor()->nameField().text(), "aC");
    EXPECT_TRUE(PinboardPopoverKeyboard::pendingText().isEmpty());
}

TEST_F(PinboardEditor, TypingThatWentIntoTheSearchMovesToTheName) {
    // Given the search from before the menu and the search now, letters added to the old text
    // become the pending name: "ap" to "apxy" leaves "xy". A text that no longer begins with the
    // old one moves as a whole, as "zz" does. An unchanged one leaves nothing. The search goes
    // back to "ap" each time.
    const struct {
        std::string beforeMenu;
        std::string typed;
        std::string search;
        QString pending;
    } cases[] = {{"ap", "apxy", "ap", "xy"}, {"ap", "zz", "ap", "zz"}, {"ap", "ap", "ap", ""}};
    for (const auto& [beforeMenu, typed, search, pending] : cases) {
        PinboardPopoverKeyboard::pendingText().clear();
        model().setSearchText(typed);
        PinboardPopoverKeyboard::takeStrayTyping(model(), beforeMenu);
        EXPECT_EQ(model().searchQuery().text, search) << typed;
        EXPECT_EQ(PinboardPopoverKeyboard::pendingText(), pending) << typed;
    }
    // The pending text outlives the test, and an editor opened by a later one would take up
    // whatever is left in it.
    PinboardPopoverKeyboard::pendingText().clear();
}

TEST_F(PinboardEditor, NamesAreTrimmedAndCutAndAnUnchangedLongNameStaysWhole) {
    showPanel();
    // Opens the editor with clip "b" waiting, to be pinned once the pinboard is made.
    model().presentNewPinboard({clips[1]->id});
    ASSERT_NE(editor(), nullptr);
    TextField& name = editor()->nameField();
    name.setFocus();
    QTest::keyClicks(&name, "   ");
    EXPECT_EQ(editor()->chipText(), "Untitled");
    EXPECT_FALSE(editor()->confirmButton().isEnabled());
    // Called directly, past the disabled button, so submit itself has to refuse a name of nothing
    // but spaces.
    editor()->submit();
    EXPECT_TRUE(model().pinboards().empty());

    // The three spaces from before are still in the field, so its 64 places hold them and 61 of
    // the 70 letters. Trimming then leaves the 61 that are expected below.
    QTest::keyClicks(&name, QString(70, 'x') + "  ");
    EXPECT_EQ(name.text().size(), 64);
    editor()->submit();
    drainEvents();
    ASSERT_EQ(model().pinboards().size(), 1u);
    EXPECT_EQ(model().pinboards()[0].name, std::string(61, 'x'));
    EXPECT_THAT(visibleTexts(), ElementsAre("b")) << "the waiting clip was pinned, and the pinboard is on show";

    // Longer than the 64 places of the field, which therefore cannot show it whole. With just the
    // colour changed, submitting must keep the stored name and not write back the cut one.
    const std::string longName(80, 'L');
    const Uuid id = model().pinboards()[0].id;
    model().updatePinboard(id, longName, PinboardColor::indigo);
    model().setEditingPinboard(*model().pinboardByID(id));
    ASSERT_NE(editor(), nullptr);
    click(*editor()->swatches()[6]);
    EXPECT_EQ(editor()->chosenColor(), PinboardColor::rose);
    editor()->submit();
    drainEvents();
    EXPECT_EQ(model().pinboardByID(id)->name, longName);
    EXPECT_EQ(model().pinboardByID(id)->color, PinboardColor::rose);
}

TEST_F(PinboardEditor, EscapeClosesWithoutChanges) {
    showPanel();
    model().setPresentingNewPinboard(true);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(&editor()->nameField(), "Draft");
    // Goes to the popover's own window. The draft is dropped and no pinboard is made.
    QTest::keyClick(editor()->windowHandle(), Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(model().pinboards().empty());
}

}  // namespace
}  // namespace quellio
