/*
 * Checks the strip through Qt's accessibility interface, the way a screen reader meets it: as a
 * list whose children are its entries. The model is filled and changed first, events are drained
 * so the strip takes the change over, and the list is then asked for names, values, states and
 * actions. Child interfaces are held across model changes on purpose, because an element belongs
 * to its clip and not to its position.
 */
#include <gmock/gmock.h>

#include <QAccessible>

#include "StripFixture.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

class StripAccessibility : public StripFixture {
public:
    QAccessibleInterface& list = *QAccessible::queryAccessibleInterface(&strip);
};

TEST_F(StripAccessibility, DescribesEveryEntryInViewOrNot) {
    const auto clips = fill(30);
    addPinboard("Work", {clips[20]});
    drainEvents();
    EXPECT_EQ(list.role(), QAccessible::List);
    EXPECT_EQ(list.text(QAccessible::Name), "Clipboard items");
    ASSERT_EQ(list.childCount(), 30);

    QAccessibleInterface* far = list.child(20);
    EXPECT_EQ(far->object()->objectName(), "clip-card-" + toQt(clips[20]->id.string()));
    EXPECT_EQ(far->text(QAccessible::Name), ClipCardNSView::accessibilityLabel(*clips[20]));
    EXPECT_EQ(far->text(QAccessible::Value), "Text, 2 chars, Pinboard Work");
    EXPECT_TRUE(far->state().offscreen);
    EXPECT_EQ(list.child(0)->text(QAccessible::Description), "Text, 1 char, Quick paste Ctrl+1, Selected");

    const QPoint middle = list.child(1)->rect().center();
    EXPECT_EQ(list.childAt(middle.x(), middle.y()), list.child(1));
    // Card 1 spans 286 to 542, so its middle is 414, and 135 further is 549, inside the gap before
    // card 2 starts at 556.
    EXPECT_EQ(list.childAt(middle.x() + 135, middle.y()), nullptr) << "between two cards";

    capture("newer");
    drainEvents();
    EXPECT_EQ(list.indexOfChild(far), 21) << "a clip keeps its element";
}

TEST_F(StripAccessibility, ActionsAimAtTheirOwnClip) {
    const auto clips = fill(30);
    QAccessibleInterface* far = list.child(20);
    QAccessibleActionInterface& actions = *far->actionInterface();
    EXPECT_THAT(actions.actionNames(), testing::ElementsAre("Press", "Paste", "Copy", "Preview", "Pin to…"));

    actions.doAction("Press");
    EXPECT_TRUE(far->state().selected && !far->state().offscreen);
    EXPECT_EQ(list.focusChild(), far);
    model().setSearchFocused(true);
    EXPECT_EQ(list.focusChild(), nullptr);

    list.child(3)->actionInterface()->doAction("Preview");
    EXPECT_EQ(model().previewingItem(), clips[3]);
    list.child(4)->actionInterface()->doAction("Pin to…");
    EXPECT_EQ(model().newPinboardPinTargetIDs(), std::vector{clips[4]->id});
    list.child(5)->actionInterface()->doAction("Paste");
    EXPECT_EQ(pasteboard.string(), "5");

    // The element is still held after its clip is gone. Its actions must then do nothing, so the
    // pasteboard keeps the "5" of the earlier paste, and its name and rectangle turn empty.
    model().deleteItems({clips[20]->id});
    drainEvents();
    actions.doAction("Copy");
    EXPECT_EQ(pasteboard.string(), "5");
    EXPECT_TRUE(far->text(QAccessible::Name).isEmpty() && far->rect().isNull());
}

TEST_F(StripAccessibility, ABurstIsOneButtonThatTogglesIt) {
    const ClipBurst burst = showAsBurst(fill(3));
    QAccessibleInterface* tile = list.child(1);
    EXPECT_EQ(tile->object()->objectName(), "clip-burst-" + toQt(burst.id.string()));
    // The burst's lead clip is also shown as the card at index 0, yet card and tile are separate
    // elements.
    EXPECT_NE(tile, list.child(0));
    tile->actionInterface()->doAction("Press");
    EXPECT_TRUE(model().expandedBurstIDs().contains(burst.id));
}

}  // namespace
}  // namespace quellio
