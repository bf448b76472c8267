/*
 * Checks the bar of buttons that lies over a card's footer while the pointer is on it: its place,
 * its buttons and its copy confirmation. A test first places and configures the card, then shows
 * the bar for it, because the bar's geometry follows from the card's frame and badges. Clicks go
 * through the real buttons to the callbacks, which write down the clip ids. The callback for
 * copying also reports success, and that answer decides whether the checkmark appears.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelUI/Cards/CardIconPillButton.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/StavelHoverFooterBar.h"

namespace quellio {
namespace {

/// A bar on a strip-like parent, over one card at (100, 20).
class HoverFooterBar : public testing::Test, public ModelFixture {
public:
    HoverFooterBar() {
        strip.setGeometry(0, 0, 600, 300);
        strip.show();
        bar.onCopy = [&](const ClipRef& clip) {
            copied.push_back(clip->id);
            // Read at each click, so a test can make copying fail after the bar has been shown.
            return copySucceeds;
        };
        bar.onUnpin = [&](const ClipRef& clip) { unpinned.push_back(clip->id); };
        bar.onPinButtonClicked = [&](const ClipRef& clip, QWidget&) { pinMenus.push_back(clip->id); };
    }

    // Must run before the bar is shown, and again whenever the clip, the frame or the quick paste
    // label changes. The pinboard badge is turned on for a pinned clip, so its pill narrows the
    // room for the bar.
    void place(const ClipRef& clip, QRectF frame = {100, 20, 256, 224}, bool isCompact = false, bool isRTL = false) {
        card.setFrame(frame);
        card.configure({.item = clip,
                        .pinboard = pinboardOf(clip),
                        .showPinboardBadgeInFooter = clip->isPinned(),
                        .quickPasteLabel = quickPasteLabel,
                        .isCompact = isCompact,
                        .isRTL = isRTL},
                       store);
    }

    std::optional<Pinboard> pinboardOf(const ClipRef& clip) {
        for (const Pinboard& pinboard : model().pinboards()) {
            // An unpinned clip has an empty optional, which equals no id, so the loop falls
            // through to nullopt.
            if (clip->pinboardID == pinboard.id) return pinboard;
        }
        return std::nullopt;
    }

    // The buttons are told apart by their order among the bar's children: copy first, pin second.
    // A button added ahead of them would shift both lookups.
    CardIconPillButton& copyButton() { return *bar.findChildren<CardIconPillButton*>().at(0); }
    CardIconPillButton& pinButton() { return *bar.findChildren<CardIconPillButton*>().at(1); }

    // Declared before the bar on purpose of lifetime: members are destroyed in reverse order, so
    // the bar leaves its parent first. The other way round, the strip would delete a child that is
    // itself a member.
    QWidget strip;
    StavelHoverFooterBar bar{&strip};
    ClipCardNSView card;
    std::optional<std::string> quickPasteLabel;
    std::vector<Uuid> copied, unpinned, pinMenus;
    bool copySucceeds = true;
};

TEST_F(HoverFooterBar, CoversTheMetadataWithTheButtonsThatApply) {
    const ClipRef clip = capture("Hello");
    place(clip);
    bar.show(card, clip, false);
    EXPECT_TRUE(bar.isVisible());
    // The bar starts 10 inside the card, 100 + 10 = 110, and ends at 110 + 234 = 344, which is 12
    // short of the card's right edge at 356. Its lower edge, 218 + 24 = 242, stays 2 above the
    // card's at 244.
    EXPECT_EQ(bar.geometry(), QRect(110, 218, 234, 24));
    EXPECT_EQ(copyButton().geometry(), QRect(2, 0, 50, 24));
    EXPECT_TRUE(pinButton().isHidden()) << "nowhere to pin to";

    bar.show(card, clip, true);
    EXPECT_FALSE(pinButton().isHidden());
    // Follows the copy button after a gap of 4: 2 + 50 + 4 = 56.
    EXPECT_EQ(pinButton().geometry(), QRect(56, 0, 42, 24));
    EXPECT_EQ(pinButton().content().symbolName, "pin");
    QTest::mouseClick(&pinButton(), Qt::LeftButton);
    EXPECT_EQ(pinMenus, std::vector{clip->id});

    const ClipRef pinned = capture("Pinned");
    addPinboard("Work", {pinned});
    // Takes the clip from the list again because the captured reference does not know its
    // pinboard; the latest capture stands first.
    const ClipRef loaded = model().items()->front();
    place(loaded);
    bar.show(card, loaded, false);
    EXPECT_FALSE(pinButton().isHidden()) << "a pinned clip can always be unpinned";
    EXPECT_EQ(pinButton().content().symbolName, "pin.slash");
    QTest::mouseClick(&pinButton(), Qt::LeftButton);
    EXPECT_EQ(unpinned, std::vector{loaded->id});
    // Still the one request from the unpinned clip: a pinned clip's button unpins and opens no
    // menu.
    EXPECT_EQ(pinMenus.size(), 1U);

    place(clip, {100, 20, 216, 134}, true);
    bar.show(card, clip, true);
    EXPECT_FALSE(bar.isVisible()) << "a compact card has no footer";
}

TEST_F(HoverFooterBar, GivesUpTitlesWhereRoomIsShortAndMirrorsRightToLeft) {
    const ClipRef pinned = capture("Pinned");
    addPinboard("A pinboard with a name too long for its pill", {pinned});
    const ClipRef clip = model().items()->front();
    // Together with the long pinboard name and a card only 200 wide, this leaves less than the
    // bar's least width, so both buttons shrink to their icon.
    quickPasteLabel = "Ctrl+9";
    place(clip, {100, 20, 200, 224});
    bar.show(card, clip, true);
    EXPECT_EQ(bar.width(), 78) << "never narrower";
    EXPECT_EQ(copyButton().width(), CardIconPillButton::kSide);
    EXPECT_EQ(pinButton().width(), CardIconPillButton::kSide);

    quickPasteLabel.reset();
    place(clip, {100, 20, 256, 224}, false, true);
    bar.show(card, clip, true);
    // QRect::right() is the last column inside, one less than the edge, hence the + 1 here and
    // below.
    EXPECT_EQ(bar.geometry().right() + 1, 100 + 256 - 10) << "hugs the right edge";
    EXPECT_EQ(copyButton().geometry().right() + 1, bar.width() - 2);
    EXPECT_LT(pinButton().geometry().right(), copyButton().geometry().left());
}

TEST_F(HoverFooterBar, ConfirmsACopyForAWhileAndOnlyOnItsCard) {
    const std::vector<ClipRef> clips = captureAll({"First", "Second"});
    place(clips[0]);
    bar.show(card, clips[0], false);
    QTest::mouseClick(&copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, std::vector{clips[0]->id});
    EXPECT_EQ(copyButton().content().symbolName, "checkmark");
    bar.show(card, clips[0], false);
    EXPECT_EQ(copyButton().content().symbolName, "checkmark") << "still the same clip";
    // The confirmation ends by itself, and only the event loop can bring that about, so the test
    // waits for the copy symbol to return.
    EXPECT_TRUE(waitUntil([&] { return copyButton().content().symbolName == "doc.on.doc"; }));

    // Starts a fresh confirmation, so a checkmark is up when the bar moves to the other clip.
    QTest::mouseClick(&copyButton(), Qt::LeftButton);
    place(clips[1]);
    bar.show(card, clips[1], false);
    EXPECT_EQ(copyButton().content().symbolName, "doc.on.doc") << "another clip ends the confirmation at once";

    QTest::mouseClick(&copyButton(), Qt::LeftButton);
    bar.hide();
    bar.show(card, clips[1], false);
    EXPECT_EQ(copyButton().content().symbolName, "doc.on.doc") << "leaving the card ended it";
}

TEST_F(HoverFooterBar, ConfirmsNoCopyThatFailed) {
    const ClipRef clip = capture("Not copied");
    place(clip);
    bar.show(card, clip, false);
    copySucceeds = false;
    QTest::mouseClick(&copyButton(), Qt::LeftButton);
    // The callback did run; its false answer alone keeps the checkmark away.
    EXPECT_EQ(copied, std::vector{clip->id});
    EXPECT_EQ(copyButton().content().symbolName, "doc.on.doc");
}

}  // namespace
}  // namespace quellio
