/*
 * Checks what a clip card's context menu, footer pin menu and pin picker offer, and which clips
 * their actions change. Each test captures clips into the fixture's model, builds a menu from a
 * clip and that model, then triggers actions by title and reads the outcome back from the model.
 * Clip references are snapshots, so a test looks a clip up again by id before it checks a
 * pinboard. The selection matters throughout, because an action may reach past the clip the menu
 * was built for.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelUI/Cards/StavelCardMenuBuilder.h"

namespace quellio {
namespace {

class CardMenu : public testing::Test, public ModelFixture {
public:
    // Separators become "-", so one list comparison covers entries, grouping and order.
    static QStringList titles(const QMenu& menu) {
        QStringList result;
        for (const QAction* action : menu.actions()) result << (action->isSeparator() ? "-" : action->text());
        return result;
    }

    // Matches the exact title and gives nullptr when there is none. Callers that trigger the
    // result at once rely on the entry being there.
    static QAction* find(const QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->text() == title) return action;
        }
        return nullptr;
    }

    // The submenu goes away with the menu it hangs from, so the reference must not outlive that
    // menu.
    static QMenu& pinSubmenu(const QMenu& menu) { return *find(menu, "Pin to")->menu(); }

    // A ClipRef points to a const item, so pinning shows up in the model's list and not in the
    // reference a test already holds. Gives nullptr once the clip is no longer listed.
    ClipRef loaded(const ClipRef& clip) {
        for (const ClipRef& item : *model().items()) {
            if (item->id == clip->id) return item;
        }
        return nullptr;
    }
};

TEST_F(CardMenu, OffersWhatTheClipAllows) {
    const ClipRef text = capture("Plain words");
    const ClipRef link = capture(
        ClipItem{.kind = ClipKind::link, .plainText = "https://example.com", .urlString = "https://example.com"});
    const std::unique_ptr<QMenu> textMenu = StavelCardMenuBuilder::buildContextMenu(text, model());
    EXPECT_EQ(titles(*textMenu), QStringList({"Paste", "Paste as Plain Text", "Copy", "-", "Pin to", "-", "Preview",
                                              "Edit", "Rename…", "-", "Delete"}));
    EXPECT_EQ(titles(pinSubmenu(*textMenu)), QStringList({"New Pinboard…"}));
    EXPECT_NE(find(*StavelCardMenuBuilder::buildContextMenu(link, model()), "Open"), nullptr);

    addPinboard("Work", {text});
    addPinboard("Home");
    const std::unique_ptr<QMenu> pinnedMenu = StavelCardMenuBuilder::buildContextMenu(loaded(text), model());
    EXPECT_EQ(titles(pinSubmenu(*pinnedMenu)), QStringList({"Work", "Home"}));
    const QStringList all = titles(*pinnedMenu);
    // indexOf gives -1 for a missing title, so a menu without "Unpin" fails here too.
    EXPECT_EQ(all.indexOf("Unpin"), all.indexOf("Pin to") + 1);
}

TEST_F(CardMenu, ActsOnTheSelectionOnlyWhenTheClipIsPartOfIt) {
    const std::vector<ClipRef> clips = captureAll({"a", "b", "c", "d"});
    const Uuid board = addPinboard("Work");
    // Selects a, b and c, which leaves d as the clip outside the selection.
    model().selectSingle(clips[0]->id);
    model().toggleSelection(clips[1]->id);
    model().toggleSelection(clips[2]->id);

    const std::unique_ptr<QMenu> outside = StavelCardMenuBuilder::buildContextMenu(clips[3], model());
    EXPECT_EQ(selectedTexts(), std::vector<std::string>({"a", "b", "c"})) << "building a menu selects nothing";
    find(pinSubmenu(*outside), "Work")->trigger();
    EXPECT_EQ(loaded(clips[3])->pinboardID, board);
    EXPECT_FALSE(loaded(clips[0])->pinboardID);

    const std::unique_ptr<QMenu> inside = StavelCardMenuBuilder::buildContextMenu(clips[1], model());
    find(pinSubmenu(*inside), "Work")->trigger();
    for (int index : {0, 1, 2}) EXPECT_EQ(loaded(clips[index])->pinboardID, board) << index;
    // Built from the looked-up clip, since clips[1] still holds the state from before the pinning
    // and "Unpin" is offered for a pinned clip.
    find(*StavelCardMenuBuilder::buildContextMenu(loaded(clips[1]), model()), "Unpin")->trigger();
    EXPECT_FALSE(loaded(clips[1])->pinboardID) << "unpins this clip";
    EXPECT_EQ(loaded(clips[0])->pinboardID, board) << "and no other";

    // Delete follows the same rule as pinning: on d, outside the selection, it removes d alone; on
    // b it takes a, b and c together.
    find(*StavelCardMenuBuilder::buildContextMenu(clips[3], model()), "Delete")->trigger();
    EXPECT_EQ(visibleTexts(), std::vector<std::string>({"a", "b", "c"}));
    find(*StavelCardMenuBuilder::buildContextMenu(clips[1], model()), "Delete")->trigger();
    EXPECT_TRUE(visibleTexts().empty());
}

TEST_F(CardMenu, TheFooterMenuPinsOnlyItsOwnClip) {
    const std::vector<ClipRef> clips = captureAll({"a", "b"});
    model().selectAllVisible();
    QPushButton button;
    StavelCardMenuBuilder::presentFooterPinMenu(clips[0], button, model());
    EXPECT_TRUE(button.findChildren<QMenu*>().isEmpty()) << "no pinboards, no menu";

    const Uuid board = addPinboard("Work");
    StavelCardMenuBuilder::presentFooterPinMenu(clips[0], button, model());
    QMenu* menu = button.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(*menu), QStringList({"Work"}));
    menu->actions().front()->trigger();
    // Triggering an action from code does not close a popup, so it is closed by hand.
    menu->close();
    EXPECT_EQ(loaded(clips[0])->pinboardID, board);
    EXPECT_FALSE(loaded(clips[1])->pinboardID);
}

TEST_F(CardMenu, ThePinPickerOpensTheEditorWhenThereIsNoPinboard) {
    const std::vector<ClipRef> clips = captureAll({"a", "b"});
    model().selectAllVisible();
    QPushButton view;
    StavelCardMenuBuilder::presentPinPicker(clips[0], {0, 0}, view, model());
    EXPECT_TRUE(model().isPresentingNewPinboard());
    EXPECT_EQ(model().newPinboardPinTargetIDs().size(), 2U) << "the whole selection, in screen order";
    EXPECT_TRUE(view.findChildren<QMenu*>().isEmpty());
}

}  // namespace
}  // namespace quellio
