/*
 * Plays the mouse, wheel and drag against a strip on the screen and checks what reaches the model,
 * the pasteboard and the drag tracker. Clicks and moves go to the window, so Qt routes them and
 * forms double-clicks itself, while wheel and drop events are built by hand and sent to the strip
 * directly. Points come from the strip's present layout, which means that they have to be taken
 * again after it scrolls. Events are drained after an action when the strip must catch up with the
 * model.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>

#include "StripFixture.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Cards/StavelHoverFooterBar.h"

namespace quellio {
namespace {

using testing::ElementsAre;

class StripPointer : public StripFixture {
public:
    void click(QPoint point, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(strip.windowHandle(), Qt::LeftButton, modifiers, point);
        drainEvents();
    }

    void turnWheel(QPoint angle, QPoint pixels = {},
                   const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
        QWheelEvent event({500, 100}, {}, pixels, angle, Qt::NoButton, {}, Qt::NoScrollPhase, false,
                          Qt::MouseEventNotSynthesized, device);
        QApplication::sendEvent(&strip, &event);
    }

    /// Answers whether the drop was accepted.
    bool drop(const QMimeData& data, QPoint point) {
        // The drag enters at a corner where no card lies, so accepting the enter says only that
        // the strip takes such data; the drop's own point decides about the target.
        QDragEnterEvent enter({2, 2}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&strip, &enter);
        QApplication::sendEvent(&strip, &drop);
        drainEvents();
        return enter.isAccepted() && drop.isAccepted();
    }
};

TEST_F(StripPointer, ClicksSelectByTheirModifiers) {
    fill(3);
    const struct {
        std::size_t card;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> selected;
    } clicks[] = {{2, {}, {"2"}},
                  {0, Qt::ShiftModifier, {"0", "1", "2"}},
                  {1, Qt::ControlModifier | Qt::ShiftModifier, {"0", "2"}},
                  {1, Qt::AltModifier, {"1"}},
                  {0, Qt::MetaModifier, {"0"}}};
    for (const auto& [card, modifiers, selected] : clicks) {
        click(middleOf(card), modifiers);
        EXPECT_EQ(selectedTexts(), selected);
    }
}

TEST_F(StripPointer, APressThatEndsElsewhereOrBecomesADragSelectsNothing) {
    const auto clips = fill(3);
    QTest::mousePress(strip.windowHandle(), Qt::LeftButton, {}, middleOf(1));
    EXPECT_TRUE(strip.cards().find(clips[1]->id)->isPressed());
    QTest::mouseRelease(strip.windowHandle(), Qt::LeftButton, {}, middleOf(2));
    EXPECT_FALSE(strip.cards().find(clips[1]->id)->isPressed());

    QTest::mousePress(strip.windowHandle(), Qt::LeftButton, {}, middleOf(2));
    // Reports a drag while the button is down, so the release on the very same card must not count
    // as a click.
    tracker->onDragStarted();
    QTest::mouseRelease(strip.windowHandle(), Qt::LeftButton, {}, middleOf(2));
    EXPECT_THAT(selectedTexts(), ElementsAre("0"));
}

TEST_F(StripPointer, ADoubleClickPastesTheCardThatTookTheFirstPress) {
    const auto clips = fill(8);
    // The fourth card is cut off by the right edge, so the first click brings it to the middle, away from the pointer.
    const QPoint onFourth = middleOf(3);
    click(onFourth);
    ASSERT_GT(strip.scrollOffset(), 0);
    // The card spans 826 to 1082 and its middle is at 954. Centring it scrolls by 454, which puts
    // another card under the unmoved pointer.
    EXPECT_NE(strip.entryIndexAt(onFourth), 3u);
    // QTest keeps its clicks apart in time; this one follows at once, and Qt makes it the second press of a
    // double-click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    click(onFourth);
    // The clip pasted is "3", from the card that was pressed first, and not the one that has since
    // moved under the pointer.
    EXPECT_EQ(pasteboard.string(), "3");
    EXPECT_THAT(selectedTexts(), ElementsAre("3"));

    // Even with Shift held, the releases of a double-click select nothing further.
    model().selectAllVisible();
    drainEvents();
    strip.scrollTo(0);
    QTest::mouseDClick(strip.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, middleOf(2));
    drainEvents();
    EXPECT_THAT(selectedTexts(), ElementsAre("2"));
    EXPECT_EQ(pasteboard.string(), "2");
}

TEST_F(StripPointer, HoverFollowsWhatLiesUnderThePointer) {
    const auto clips = fill(8);
    // Qt drops a move to where the pointer already is, which an earlier test may have left over the same card.
    QTest::mouseMove(strip.windowHandle(), middleOf(0));
    QTest::mouseMove(strip.windowHandle(), middleOf(1));
    EXPECT_EQ(tracker->hoveredItemID, clips[1]->id);
    EXPECT_TRUE(cardOf(clips[1]).isHovered);
    // The bar is taken as the strip's first direct child widget, so this depends on no other child
    // widget coming before it.
    auto* bar = dynamic_cast<StavelHoverFooterBar*>(strip.findChild<QWidget*>({}, Qt::FindDirectChildrenOnly));
    EXPECT_TRUE(bar->isVisible());

    // The strip moves by one card and its gap, 256 + 14, while the pointer stays still. Hover has
    // to move from clip 1 to clip 2 without any mouse event.
    strip.scrollTo(270);
    EXPECT_EQ(tracker->hoveredItemID, clips[2]->id);
    EXPECT_FALSE(cardOf(clips[1]).isHovered);
    EXPECT_TRUE(strip.entryFrame(2).contains(bar->geometry()));

    strip.hide();
    EXPECT_EQ(tracker->hoveredItemID, std::nullopt);
    EXPECT_FALSE(cardOf(clips[2]).isHovered);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(StripPointer, AWheelScrollsByLinesAndATouchpadByPixels) {
    fill(8);
    turnWheel({0, 120});
    EXPECT_EQ(strip.scrollOffset(), 0);
    turnWheel({0, -120});
    // One notch of 120 moves 28 pixels for each line that the system scrolls, so 3 lines would
    // make 84.
    EXPECT_EQ(strip.scrollOffset(), 28 * QApplication::wheelScrollLines());

    const QPointingDevice touchpad("touchpad", 99, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::PixelScroll, 2, 0);
    strip.scrollTo(0);
    // With pixel values from a touchpad the angle is not used. The larger, horizontal movement
    // counts alone: the offset is 5, with nothing added or taken for the vertical 1.
    turnWheel({-40, 8}, {-5, 1}, &touchpad);
    EXPECT_EQ(strip.scrollOffset(), 5);
}

TEST_F(StripPointer, DroppingACardOnAnotherReordersOnlyAPinboard) {
    const auto clips = fill(3);
    const Uuid pinboard = addPinboard("Work", clips);
    const auto first = ClipDrop::dragProvider(clips[0], model());
    drainEvents();
    // Outside a pinboard the order is not the person's to change, so the same data that is
    // accepted further down is refused here.
    EXPECT_FALSE(drop(*first, middleOf(2)));

    model().selectTab(pinboard);
    drainEvents();
    EXPECT_FALSE(drop(*first, {279, 100})) << "between two cards";
    EXPECT_FALSE(drop(*ClipDrop::pinboardDragProvider(pinboard), middleOf(2)));
    EXPECT_THAT(visibleTexts(), ElementsAre("0", "1", "2"));
    EXPECT_TRUE(drop(*first, middleOf(2)));
    // The dropped card takes the place of the one it was dropped on, and the cards between them
    // move up by one.
    EXPECT_THAT(visibleTexts(), ElementsAre("1", "2", "0"));
}

TEST_F(StripPointer, ACardsMenuLeavesTheSelectionAlone) {
    fill(3);
    EXPECT_EQ(strip.buildContextMenu({279, 100}), nullptr);
    QTest::mouseClick(strip.windowHandle(), Qt::RightButton, {}, middleOf(1));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(selectedTexts(), ElementsAre("0"));
    // The last action deletes the clip under the pointer, "1", and not the selected "0".
    menu->actions().last()->trigger();
    // Triggering an action from code does not close the menu, so it is closed by hand.
    menu->close();
    EXPECT_THAT(visibleTexts(), ElementsAre("0", "2"));
}

TEST_F(StripPointer, ABurstsTileTogglesItAndItsMenuActsOnAllItsClips) {
    const ClipBurst burst = showAsBurst(fill(3));
    // Built before the click, while the strip surely still shows the burst made by hand. The click
    // changes the model and drains events, and the model itself does not fold clips.
    const std::unique_ptr<QMenu> menu = strip.buildContextMenu(middleOf(1));
    click(middleOf(1));
    EXPECT_TRUE(model().expandedBurstIDs().contains(burst.id));

    // Stops here if the menu has another length, because the actions below are picked by position.
    ASSERT_EQ(menu->actions().size(), 5);
    // The count takes in the lead as well as the two clips folded behind it.
    EXPECT_EQ(menu->actions()[2]->text(), "Copy All 3 shots");
    menu->actions()[4]->trigger();
    EXPECT_TRUE(model().items()->empty());
}

}  // namespace
}  // namespace quellio
