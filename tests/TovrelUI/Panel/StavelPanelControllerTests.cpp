/*
 * Checks where the overlay panel and the windows over it stand, which keys and focus the panel
 * takes, and what its first frame shows. The plain tests call the placement functions with numbers
 * alone; the others drive a real controller over captured clips, change the model or the panel,
 * run the event loop and read the widgets back. Where the opening frame matters, the content
 * rendered afresh is compared with a grab of the panel and with the pixels the X server holds.
 * Order counts there: hide, drain, change, show, because the picture for the next opening is taken
 * after a hide.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Loupe/LoupeOverlayView.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"
#include "TovrelUI/Loupe/LoupeTextView.h"
#include "TovrelUI/Overlay/StavelFilterRibbon.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"
#include "TovrelUI/Overlay/StavelPinboardTabStrip.h"
#include "TovrelUI/Overlay/ToolbarControls.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/OpeningFrameCover.h"
#include "TovrelUI/Panel/StavelOpenProbe.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Panel/WindowOverPanel.h"
#include "TovrelUI/Sheets/EditItemSheet.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// The frame keeps 14 points clear at the left, the right and the bottom: on 1440 x 900 a height of
// 328 gives a width of 1440 - 28 = 1412 and a top of 900 - 14 - 328 = 558. Heights are held
// between 190 and 460, so 120 and 1000 come back as those limits.
TEST(PanelFrame, RestsAboveTheBottomOfTheVisibleFrame) {
    // The second screen is 300 high, which leaves 300 - 14 = 286 of the 328 asked for, with the
    // top at the screen's own 25. The last one is too low for 190 and the margin, and there the
    // panel takes the whole visible frame.
    const struct {
        QRect visibleFrame;
        double height;
        QRect frame;
    } cases[] = {{{0, 0, 1440, 900}, 328, {14, 558, 1412, 328}},
                 {{1920, 25, 1512, 300}, 328, {1934, 25, 1484, 286}},
                 {{0, 0, 1440, 900}, 120, {14, 696, 1412, 190}},
                 {{0, 0, 1440, 900}, 1000, {14, 426, 1412, 460}},
                 {{0, 0, 200, 150}, 328, {0, 0, 200, 150}}};
    for (const auto& [visibleFrame, height, frame] : cases) {
        EXPECT_EQ(StavelPanelController::clampedFrame(visibleFrame, height), frame) << frame.y();
    }
}

// Above the panel a gap of 8 is kept: at 1920 x 1080 the panel's top is 1080 - 14 - 328 = 738, so
// a sheet 340 high starts at 738 - 8 - 340 = 390. Over the cards there is no gap: a panel 460 high
// on a screen of 540 has its top at 66, and the sheet starts at 66 + 60 = 126.
TEST(WindowOverPanel, StandsClearOfThePanelsToolbarAndInsideTheScreen) {
    // In points, the panel as it stands on each screen, with 60 of toolbar above its cards; a sheet as large as the
    // clip editor, which can be as low as 200.
    const struct {
        const char* screen;
        QRect visible;
        int panelHeight;
        // The size asked for. The height may be cut to fit a room, but the width is kept in all
        // the cases.
        QSize size;
        QRect frame;
    } cases[] = {
        // Above the panel where it fits there.
        {"1920x1080", {0, 0, 1920, 1080}, 328, {520, 340}, {700, 390, 520, 340}},
        {"a small sheet at 2", {0, 0, 960, 540}, 328, {380, 150}, {290, 40, 380, 150}},
        // Else over the cards, where it fits there; else in the higher room, as high as that.
        {"a high panel at 2", {0, 0, 960, 540}, 460, {520, 340}, {220, 126, 520, 340}},
        {"1920x1080 at 2", {0, 0, 960, 540}, 328, {520, 340}, {220, 258, 520, 282}},
        {"1366x768 at 2", {0, 0, 683, 384}, 328, {520, 340}, {81, 102, 520, 282}},
        {"beside another", {1920, 0, 683, 384}, 328, {520, 340}, {2001, 102, 520, 282}},
        // Only where neither room holds it does it cover the toolbar, centred on the panel.
        {"no room", {0, 0, 683, 250}, 190, {520, 340}, {81, 0, 520, 250}},
    };
    // At 960 x 540 a panel of 328 has its top at 198, which leaves 190 above it. From the
    // toolbar's lower edge at 258 to the bottom of the screen, past the panel's own bottom, there
    // are 282, so the sheet is cut from 340 to 282. In the last row the rooms are 38 and 144, both
    // under 200, and the sheet takes the screen's full 250.
    for (const auto& [screen, visible, panelHeight, size, frame] : cases) {
        const QRect panel = StavelPanelController::clampedFrame(visible, panelHeight);
        const QRect placed = WindowOverPanel::frameBesidePanel(size, 200, panel, 60, visible);
        EXPECT_EQ(placed, frame) << screen;
        EXPECT_TRUE(visible.contains(placed)) << screen;
    }
}

// A controller over ten clips, whose cards run from a to j. The members are made in the order they
// are declared, so the clips are in the model before the controller is built on it, and the panel
// is a reference into the controller.
class PanelController : public testing::Test, public ModelFixture {
public:
    void showPanel() {
        // Becoming the active window takes an answer from the window system, so showing alone is
        // not enough for the tests that press keys next.
        controller.show();
        ASSERT_TRUE(waitUntil([&] { return panel.isActiveWindow(); }));
    }

    /// Through the window, as a key from the keyboard comes.
    static void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // A widget has a window handle only once it has a native window, so the window must have
        // been shown before. The drain lets the effects of the key arrive before the caller looks.
        QTest::keyClick(window.windowHandle(), key, modifiers);
        drainEvents();
    }

    /// What the panel's content paints now, hidden or not.
    QImage paintedNow() {
        QWidget& content = controller.overlay();
        // Rendered at the panel's own pixel ratio, so that it can be compared pixel for pixel with
        // the grabs. A new QImage holds undefined pixels, hence the fill: what the content leaves
        // unpainted has to be transparent.
        QImage image(content.size() * panel.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(panel.devicePixelRatio());
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which render draws by default.
        content.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    // Grabs the whole panel, with whatever lies over its content. The conversion matters because
    // images of different formats do not compare equal.
    QImage shown() { return panel.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
    /// What the X server holds of the panel's window, against what its content paints, within the window's shape:
    /// outside it the window holds nothing that shows.
    void expectOnScreenAsPainted(const char* change) {
        QImage screen =
            panel.screen()->grabWindow(panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage painted = paintedNow();
        if (!panel.shape().isEmpty()) {
            // Both pictures are emptied outside the shape, so that only pixels the window can show
            // are compared. Clear mode writes transparency; with the usual mode, filling with a
            // transparent colour would change nothing.
            for (QImage* image : {&screen, &painted}) {
                QPainter painter(image);
                painter.setClipRegion(QRegion(panel.rect()) - panel.shape());
                painter.setCompositionMode(QPainter::CompositionMode_Clear);
                painter.fillRect(panel.rect(), Qt::transparent);
            }
        }
        EXPECT_EQ(screen, painted) << change;
    }

    std::vector<ClipRef> clips = captureAll({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    StavelPanelController controller{model()};
    KeyableOverlayPanel& panel = controller.panel();
};

TEST_F(PanelController, OpensOnTheFirstClipWithEverythingAtRest) {
    controller.prewarmLayout();
    EXPECT_FALSE(controller.isVisible());
    showPanel();
    // The selection ends on j, the last card, although the panel opened on a. The second show
    // finds the panel open and must not take the selection back to the start.
    press(panel, Qt::Key_Down, Qt::ControlModifier);
    press(panel, Qt::Key_F, Qt::ControlModifier);
    controller.show();
    EXPECT_THAT(selectedTexts(), ElementsAre("j")) << "showing it again changes nothing";

    controller.hide();
    EXPECT_FALSE(model().isSearchFocused());
    // A clip that arrives between a hide and a show comes first: there are then 10 + 1 = 11
    // entries, the strip is back at its start, and the new clip is selected instead of j.
    capture("new");
    controller.show();
    EXPECT_EQ(controller.cardStrip().snapshot()->entries->size(), 11u);
    EXPECT_EQ(controller.cardStrip().scrollOffset(), 0);
    EXPECT_THAT(selectedTexts(), ElementsAre("new"));
}

TEST_F(PanelController, FollowsItsHeightAndItsScreen) {
    showPanel();
    const int bottom = panel.geometry().bottom();
    // A height of 100 is stored as the lower limit, 190. The bottom edge stays where it was, so
    // the panel shrinks and grows at its top, and the corner radius goes with the height: 20 at
    // 190, 26 at 328.
    controller.updatePanelHeight(100);
    EXPECT_EQ(model().settings().panelHeight, 190);
    EXPECT_TRUE(panel.height() == 190 && panel.geometry().bottom() == bottom && panel.cornerRadius() == 20);
    model().onRequestRegularStavelHeight();
    EXPECT_TRUE(panel.height() == 328 && panel.cornerRadius() == 26);
    // The new visible frame gives 800 - 28 = 772 for the width and 600 - 14 - 328 = 258 for the
    // top.
    controller.reclampToScreenParameters(QRect(0, 0, 800, 600));
    EXPECT_EQ(panel.geometry(), QRect(14, 258, 772, 328));
}

// With the ribbon open, the height on screen may be more than the stored one. The panel grows
// upward for as long as the ribbon needs it and leaves the setting alone, so closing the ribbon
// has to bring back exactly the old geometry.
TEST_F(PanelController, GrowsForTheFilterRibbonWhereTheCardsWouldBeCutAndNoMore) {
    StavelFilterRibbon& ribbon = controller.overlay().filterRibbon();
    const StavelCardStripNSView& strip = controller.cardStrip();
    // A main thread held up during the slide, as on a loaded machine, sees the rest of it in one step.
    const auto ribbonSettles = [&](bool isShown, bool isHeldUp) {
        // Read before the change, so that the wait below can tell when the slide has begun. Only
        // then does the sleep block the main thread, in the middle of the slide.
        const int before = ribbon.height();
        model().setShowAllFilters(isShown);
        if (isHeldUp && waitUntil([&] { return ribbon.height() != before; })) QThread::msleep(400);
        // A height above 0 is also true halfway through, so the slide must have stopped as well.
        return waitUntil([&] { return (ribbon.height() > 0) == isShown && !ribbon.isSliding(); });
    };
    // Whether it grows depends on the toolbar's height, except at the ends.
    const std::pair<double, std::optional<bool>> cases[] = {
        {190, true}, {240, std::nullopt}, {300, std::nullopt}, {460, false}};
    showPanel();
    for (const bool isHeldUp : {false, true}) {
        for (const auto& [stored, grows] : cases) {
            const std::string where = std::to_string(static_cast<int>(stored)) + (isHeldUp ? " held up" : "");
            controller.updatePanelHeight(stored);
            const QRect closed = panel.geometry();
            ASSERT_TRUE(ribbonSettles(true, isHeldUp)) << where;
            drainEvents();
            EXPECT_LE(strip.entryFrame(0).bottom(), strip.height()) << where;
            EXPECT_EQ(panel.geometry().bottom(), closed.bottom()) << where;
            // Only the ends are known beforehand: at 190 the first card would be cut without
            // growth, and at 460 there is room enough. Between them the test asks only that the
            // card fits.
            if (grows) {
                EXPECT_EQ(panel.height() > closed.height(), *grows) << where;
            }

            ASSERT_TRUE(ribbonSettles(false, isHeldUp)) << where;
            drainEvents();
            EXPECT_EQ(panel.geometry(), closed) << where;
            EXPECT_EQ(model().settings().panelHeight, stored);
        }
    }
}

// Walks 55 heights, from 190 to 460 in steps of 5, through the four combinations of notice and
// ribbon, which makes 220 layouts. The range is that of the allowed heights, so each one must be
// stored unchanged.
TEST_F(PanelController, ShowsEveryCardWholeAtEveryHeightWithOrWithoutTheNoticeAndTheRibbon) {
    constexpr int kPanelBorder = 1;
    StavelFilterRibbon& ribbon = controller.overlay().filterRibbon();
    const StavelCardStripNSView& strip = controller.cardStrip();
    showPanel();
    for (const bool hasNotice : {false, true}) {
        // A report with a handler status brings up the notice, and an empty one takes it away. The
        // assertion further down makes sure that the notice really is in the state being measured.
        model().setHotkeyStatus(hasNotice ? HotkeyRegistrationReport{.handlerInstallStatus = -9878}
                                          : HotkeyRegistrationReport{});
        for (const bool hasRibbon : {false, true}) {
            model().setShowAllFilters(hasRibbon);
            ASSERT_TRUE(waitUntil([&] { return (ribbon.height() > 0) == hasRibbon && !ribbon.isSliding(); }));
            ASSERT_EQ(controller.overlay().notice() != nullptr, hasNotice);
            for (int stored = 190; stored <= 460; stored += 5) {
                controller.updatePanelHeight(stored);
                drainEvents();
                const QRectF card = strip.entryFrame(0);
                // A card can fit the strip and still be cut if the strip itself reaches out of the
                // panel, so the strip's lower edge is mapped into the panel's coordinates and
                // checked too.
                const int stripBottom = strip.mapTo(&panel, QPoint(0, strip.height())).y();
                const std::string where =
                    std::to_string(stored) + (hasNotice ? " notice" : "") + (hasRibbon ? " ribbon" : "");
                EXPECT_GE(card.top(), 0) << where;
                EXPECT_LE(card.bottom(), strip.height() - kPanelBorder) << where;
                EXPECT_LE(stripBottom, panel.height()) << where;
                // Cards have two fixed heights, 134 when compact and 224 otherwise, so a card must
                // not be squeezed to make it fit.
                EXPECT_EQ(card.height(), strip.snapshot()->isCompact ? 134 : 224) << where;
                EXPECT_EQ(model().settings().panelHeight, stored);
            }
        }
    }
}

TEST_F(PanelController, TakesOnlyTheKeysOfItsOwnWindowsAndEachOnce) {
    showPanel();
    QLineEdit passphrase;
    passphrase.show();
    // The field is a window of its own. X and Y type two letters and Backspace removes one, which
    // leaves x; if each key were handled twice, xx would be left. The count of clips shows that
    // Backspace did not reach the cards.
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Backspace}) press(passphrase, key);
    EXPECT_EQ(passphrase.text(), "x");
    EXPECT_EQ(visibleTexts().size(), clips.size());

    OverlayWindow loupe(OverlayRole::loupe, &panel);
    loupe.show();
    // The loupe is made with the panel as its parent, and its keys count as the panel's. One Right
    // in each window leads from a over b to c: a lost key would stop at b, and one taken twice
    // would go past c.
    press(loupe, Qt::Key_Right);
    press(panel, Qt::Key_Right);
    EXPECT_THAT(selectedTexts(), ElementsAre("c"));
}

TEST_F(PanelController, AnOpenMenuHasTheKeysAndClosesWithThePanel) {
    addPinboard("Work");
    showPanel();
    press(panel, Qt::Key_P, Qt::ControlModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Sent to the panel's own window while the menu is open. The menu must get the key, so all ten
    // clips stay.
    press(panel, Qt::Key_Delete);
    EXPECT_EQ(visibleTexts().size(), clips.size());
    controller.hide();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(PanelController, ATextFieldGetsTheFocusOnlyFromTheUser) {
    // Made before the panel is shown, so that it appears together with it. It is destroyed when
    // the test body ends, before the panel, and a dying QObject takes itself off its parent's
    // list.
    QLineEdit field(&panel);
    showPanel();
    // Focus set by the program is refused. The click goes in through the window, the way a real
    // one does, and is let through.
    field.setFocus();
    EXPECT_FALSE(field.hasFocus());
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, field.geometry().center());
    EXPECT_TRUE(field.hasFocus());
}

TEST_F(PanelController, TheProbeMeasuresOnlyOpeningsThatReachTheScreen) {
    std::vector<StavelOpenTiming> timings;
    controller.openProbe().onMeasured = [&](const StavelOpenTiming& timing) { timings.push_back(timing); };
    // Each round opens the panel twice, but the first opening is hidden again before events can
    // run, so no frame of it comes out. Two rounds make four openings and only two timings.
    for (const std::size_t expected : {1u, 2u}) {
        controller.show();
        controller.hide();
        drainEvents();
        controller.show();
        ASSERT_TRUE(waitUntil([&] { return timings.size() >= expected; }));
        // A later paint within the same opening must not be measured again.
        panel.repaint();
        drainEvents();
        controller.hide();
    }
    ASSERT_EQ(timings.size(), 2u);
    EXPECT_GT(timings[0].firstCommitMilliseconds, timings[0].showMilliseconds);
}

TEST_F(PanelController, AnOpeningShowsWhatChangedWhileItWasHidden) {
    const Uuid pinboard = addPinboard("Work", {clips[0]});
    model().reload();
    const StavelCardStripNSView& strip = controller.cardStrip();
    const StavelPinboardTabStrip& tabs = controller.overlay().tabStrip();
    const auto shownPinboardName = [&] { return strip.snapshot()->pinboards.at(0).name; };
    controller.show();

    // The cases build on one another. After the deletion nine of the ten clips are left, and the
    // pinboard chosen at the end holds only the first clip, so one entry remains.
    const struct {
        const char* change;
        std::function<void()> apply;
        std::function<bool()> isShown;
    } cases[] = {
        {"a pinboard renamed", [&] { model().updatePinboard(pinboard, "Home", PinboardColor::sky); },
         [&] { return tabs.tabFor(pinboard)->look().title == "Home" && shownPinboardName() == "Home"; }},
        {"the selection moved", [&] { model().selectSingle(clips[8]->id); },
         [&] {
             // Compared with the model and not with the clip just chosen, because an opening
             // selects the first clip again.
             return strip.snapshot()->primarySelectedID == model().primarySelectedID() &&
                    strip.snapshot()->selectedItemIDs == model().selectedItemIDs();
         }},
        {"a clip deleted", [&] { model().deleteItems({clips[7]->id}); },
         [&] { return strip.snapshot()->entries->size() == 9u; }},
        {"a pinboard chosen", [&] { model().selectTab(pinboard); },
         [&] { return tabs.tabFor(pinboard)->look().chrome.isActive && strip.snapshot()->entries->size() == 1u; }},
    };
    for (const auto& [change, apply, isShown] : cases) {
        // The first drain lets the hide finish, and the one after the change lets the hidden panel
        // hear of it. The opening must then show the new state without a further push.
        controller.hide();
        drainEvents();
        apply();
        drainEvents();
        controller.show();
        EXPECT_TRUE(waitUntil(isShown)) << change;
    }
}

TEST_F(PanelController, ItsFirstOpeningComesFromThePictureTakenWhenItWasMadeReady) {
    int frames = 0;
    // One timing comes for each opening whose frame is out, so this counts openings that have
    // reached the screen.
    controller.openProbe().onMeasured = [&](const StavelOpenTiming&) { ++frames; };
    // Prewarming and then draining gives the hidden panel its chance to take a picture before the
    // first show.
    controller.prewarmLayout();
    drainEvents();
    controller.show();
    ASSERT_TRUE(waitUntil([&] { return frames == 1; }));
    EXPECT_EQ(controller.openingFrame().picturesShown(), 1);
    EXPECT_EQ(controller.openingFrame().picturesCopiedAsTheyAre(), 1) << "the picture was converted into the frame";
    EXPECT_EQ(shown(), paintedNow());
    expectOnScreenAsPainted("the first opening");
}

TEST_F(PanelController, APanelNeverShownTakesItsPictureWithItsCardsWhereTheyWillLie) {
    const OpeningFrameCover& cover = controller.openingFrame();
    // The hidden panel gets ready inside the copy, before anything has shown or painted it, so before Qt has told its
    // parts how large they are.
    capture("new");
    showPanel();
    EXPECT_EQ(cover.picturesShown(), 1);
    // The check runs after the frame is out, so a count of 0 corrections proves nothing until no
    // check is pending.
    EXPECT_TRUE(waitUntil([&] { return !cover.isCheckPending(); }));
    EXPECT_EQ(cover.picturesCorrected(), 0) << "the picture showed the strip scrolled as for a narrow panel";
    EXPECT_EQ(controller.cardStrip().scrollOffset(), 0);
    EXPECT_EQ(shown(), paintedNow());
}

TEST_F(PanelController, OpensOnAKeptPictureOnlyWhileItIsWhatTheContentPaints) {
    const OpeningFrameCover& cover = controller.openingFrame();
    StavelOverlayView& content = controller.overlay();
    int frames = 0;
    controller.openProbe().onMeasured = [&](const StavelOpenTiming&) { ++frames; };
    // Returns true once a frame of this opening has been measured. The count is read after the
    // change, since some of the changes run the event loop themselves.
    const auto reopen = [&](const std::function<void()>& change) {
        controller.hide();
        drainEvents();  // the picture is taken once the panel has hidden
        change();       // then the next opening comes at once
        const int before = frames;
        controller.show();
        return waitUntil([&] { return frames > before; });
    };

    // This round is not judged. It gives the panel a first opening behind it, so that the cases
    // below are all reopenings.
    ASSERT_TRUE(reopen([] {}));
    const SystemAppearance dark{.isDark = true};
    // How the first frame comes about: from the picture; painted by the cover, whose picture turned out to differ; or
    // by the content, since the cover knew before the frame that its picture shows other cards.
    enum class First { picture, cover, content };
    // The cases run in this order, each from the state the last one left. That is why the theme
    // and the height are followed by a round without a change: once the picture has been renewed,
    // the opening has to come from it again. A change made a moment before, with its events
    // drained, leaves time for that renewal.
    const struct {
        const char* change;
        std::function<void()> apply;
        First first;
    } cases[] = {
        {"nothing", [] {}, First::picture},
        {"the theme", [&] { SystemAppearance::setOverride(dark); }, First::cover},
        {"nothing after the theme", [] {}, First::picture},
        {"the search text", [&] { model().setSearchQuery({.text = "b"}); }, First::content},
        {"the search text cleared", [&] { model().setSearchQuery({}); }, First::content},
        // A copy gets the hidden panel ready at once.
        {"a new clip", [&] { capture("new"); }, First::picture},
        {"the panel's height", [&] { controller.updatePanelHeight(200); }, First::cover},
        {"nothing after the height", [] {}, First::picture},
        // While it is hidden, the panel gets ready for the next opening, which shows the first clip selected.
        {"a new clip a moment before", [&] { capture("newer"), drainEvents(); }, First::picture},
        {"another clip selected while it was hidden", [&] { model().selectSingle(clips[4]->id), drainEvents(); },
         First::picture},
        {"the theme a moment before", [&] { SystemAppearance::setOverride(std::nullopt), drainEvents(); },
         First::picture},
        {"a picture whose thumbnail came after it was copied",
         [&] {
             captureImage(filledImage({300, 200}, Qt::darkMagenta));
             const StavelCardStripNSView& strip = content.cardStrip();
             // The middle of the first card, taken from the strip's coordinates to the content's
             // and then to device pixels, in which paintedNow is measured.
             const QPointF middle = strip.mapTo(&content, strip.entryFrame(0).center().toPoint());
             const QPoint pixel = (middle * panel.devicePixelRatio()).toPoint();
             // The thumbnail is painted some time after the clip is there. Once its colour shows,
             // the drain lets the hidden panel take its picture again with the thumbnail in it.
             ASSERT_TRUE(waitUntil([&] { return paintedNow().pixelColor(pixel) == QColor(Qt::darkMagenta); }));
             drainEvents();
         },
         First::picture},
    };
    for (const auto& [change, apply, first] : cases) {
        const int before = cover.picturesShown();
        ASSERT_TRUE(reopen(apply)) << change;
        // Two signs tell the three ways apart. A picture raises the count and leaves the cover
        // visible; a cover that paints for itself is visible without raising the count; the
        // content does neither.
        EXPECT_EQ(cover.picturesShown() > before, first == First::picture) << change;
        EXPECT_EQ(cover.isVisible(), first != First::content) << change;
        EXPECT_EQ(shown(), paintedNow()) << change;
        expectOnScreenAsPainted(change);
        // A picture sent before its check is checked once the frame is out, and none of these needs mending.
        EXPECT_TRUE(waitUntil([&] { return !cover.isCheckPending(); })) << change;
        EXPECT_EQ(cover.picturesCorrected(), 0) << change;
    }

    // The next frame is the content's own.
    content.cardStrip().update();
    EXPECT_TRUE(waitUntil([&] { return !cover.isVisible(); }));
    // The override is static and would otherwise carry over into later tests.
    SystemAppearance::setOverride(std::nullopt);
}

TEST_F(PanelController, APictureThatTurnsOutToDifferOnceItsFrameIsOutMakesWayForTheContentAtOnce) {
    const OpeningFrameCover& cover = controller.openingFrame();
    int frames = 0;
    controller.openProbe().onMeasured = [&](const StavelOpenTiming&) { ++frames; };
    controller.prewarmLayout();
    drainEvents();

    // A change that nobody tells the panel of: its picture still goes out first, and the content's frame follows.
    auto stranger = std::make_unique<QWidget>(&controller.overlay());
    // A plain child widget does not paint its palette's background unless it is told to fill it.
    stranger->setAutoFillBackground(true);
    stranger->setPalette(QPalette(Qt::magenta));
    stranger->setGeometry(40, 40, 30, 30);
    stranger->show();
    controller.show();
    ASSERT_TRUE(waitUntil([&] { return frames == 1; }));
    EXPECT_EQ(cover.picturesShown(), 1);
    // Nothing more is asked of the panel here. The check after the frame has to find the
    // difference by itself, count one correction and take the cover away.
    EXPECT_TRUE(waitUntil([&] { return cover.picturesCorrected() == 1 && !cover.isVisible(); }));
    drainEvents();
    EXPECT_EQ(shown(), paintedNow());
    // The square spans 40 to 70 both ways, so 55 is its middle, scaled here to device pixels.
    EXPECT_EQ(shown().pixelColor(QPoint(55, 55) * panel.devicePixelRatio()), QColor(Qt::magenta));
    expectOnScreenAsPainted("after a change that nobody told of");

    // Without the square, the picture taken after this hide is right again: a second picture is
    // shown, and the corrections stay at one.
    stranger.reset();
    controller.hide();
    drainEvents();
    controller.show();
    ASSERT_TRUE(waitUntil([&] { return frames == 2; }));
    EXPECT_TRUE(waitUntil([&] { return !cover.isCheckPending(); }));
    EXPECT_EQ(cover.picturesShown(), 2);
    EXPECT_EQ(cover.picturesCorrected(), 1);
    EXPECT_EQ(shown(), paintedNow());
}

/// 1366 x 768 at scale 2.
class PanelOnALowScreen : public testing::Test, public ModelFixture {
public:
    static constexpr QRect kVisible{0, 0, 683, 384};
    ClipRef clip = capture("Thanks for sending over the floor plan, with the north courtyard's dimensions.");
    // The override stands in for the real screen's visible frame, so the layout does not depend on
    // the screen the tests run on. The clip is declared before the controller, so the model
    // already holds it.
    StavelPanelController controller{model(), {.visibleFrameOverride = [] { return kVisible; }}};
};

TEST_F(PanelOnALowScreen, TheLoupeStandsOverTheCardsBelowTheToolbarAndShowsItsText) {
    controller.show();
    ASSERT_TRUE(waitUntil([&] { return controller.panel().isActiveWindow(); }));
    model().openLoupe(clip);
    model().flushChanges();
    const OverlayWindow& loupe = controller.loupe().window();
    ASSERT_TRUE(waitUntil([&] { return loupe.isVisible(); }));
    const QRect panel = controller.panel().geometry();
    EXPECT_TRUE(kVisible.contains(loupe.geometry()));
    EXPECT_GE(loupe.height(), 150) << "300 pixels at scale 2";
    EXPECT_GE(loupe.y(), panel.top() + controller.overlay().heightAboveStrip()) << "the search field stays in view";
    EXPECT_TRUE(panel.contains(loupe.geometry()));
    const LoupeTextView& text = controller.loupe().view().previewColumn().textView();
    EXPECT_EQ(text.text(), QString::fromStdString(clip->plainText));
    EXPECT_GE(text.height(), 100) << "lines of it, not a sliver";

    // The panel grows for the filter ribbon, and the loupe with it stays clear of the toolbar.
    model().setShowAllFilters(true);
    model().flushChanges();
    // The panel's place is read again on each pass, unlike the copy taken above, because the panel
    // grows upward while the ribbon slides and the loupe follows it.
    EXPECT_TRUE(waitUntil([&] {
        return loupe.y() >= controller.panel().y() + controller.overlay().heightAboveStrip() &&
               kVisible.contains(loupe.geometry());
    }));
}

/// A compositor runs before any of the program's windows is made, so that they are all made translucent where they
/// may be; over a window that the test paints white, then black.
class OverAnotherWindow : public testing::Test, public ModelFixture {
public:
    // The body runs after all members are made, so by now the compositor has been waited for and
    // the controller built. The flash time is read in a member's initializer, before it is set to
    // 0 here.
    OverAnotherWindow() {
        QApplication::setCursorFlashTime(0);  // a caret that blinks would tell nothing of what is behind
        // Bypassing the window manager keeps the window from being moved, framed or resized, so it
        // fills the screen.
        behind.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        behind.setAutoFillBackground(true);
        behind.setGeometry(QGuiApplication::primaryScreen()->geometry());
        behind.show();
    }
    // Both settings belong to the whole process, so they are put back for the tests that follow.
    ~OverAnotherWindow() override {
        QApplication::setCursorFlashTime(flashTime);
        SystemAppearance::setOverride(std::nullopt);
    }

    /// What the screen shows in `area` once it shows the window behind in `color`, and shows it steadily.
    QImage shownOver(const QColor& color, QRect area) {
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        behind.setPalette(palette);
        behind.update();
        QImage shown;
        // Steady means two equal grabs in a row. The exchange stores the new grab and returns the
        // one before, and the comparison sees the new one through a reference. The first pass
        // compares with a null image, so it cannot end the wait.
        const bool isSteady = waitUntil([&] {
            waitForDisplayServer();
            // Window 0 is the whole screen, so the grab holds the windows as the compositor has
            // blended them.
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            // The top left corner is left uncovered.
            if (screen.pixelColor(2, 2) != color) return false;
            return std::exchange(shown, screen.copy(area).convertToFormat(QImage::Format_RGB32)) == shown;
        });
        EXPECT_TRUE(isSteady);
        return shown;
    }

    /// Whether a pixel of `window`'s own area, away from its rounded corners, shows anything of what is behind.
    bool showsWhatIsBehind(const QWidget& window, int cornerRadius) {
        const QRect area = window.geometry().adjusted(cornerRadius, cornerRadius, -cornerRadius, -cornerRadius);
        // A translucent pixel is mixed with white in one grab and with black in the other, so a
        // single one makes the two differ. An opaque window gives the same picture twice.
        return shownOver(Qt::white, area) != shownOver(Qt::black, area);
    }

    int flashTime = QApplication::cursorFlashTime();
    QWidget behind;
    ChildProcess compositor{{"xcompmgr"}};
    bool isCompositing = waitUntil([] { return OverlayWindow::isCompositing(); });
    ClipRef clip = capture("Nothing of what is behind shows through.");
    StavelPanelController controller{model()};
};

TEST_F(OverAnotherWindow, NothingBehindThePanelTheLoupeOrASheetShowsThroughInLightOrDark) {
    ASSERT_TRUE(isCompositing);
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        SystemAppearance::setOverride(SystemAppearance{.isDark = isDark});
        controller.show();
        ASSERT_TRUE(waitUntil([&] { return controller.panel().isActiveWindow(); }));
        // A window without an alpha channel could not let anything through, and the checks below
        // would then pass without having tested anything.
        ASSERT_TRUE(controller.panel().hasAlphaChannel()) << "its corners are translucent";
        EXPECT_FALSE(showsWhatIsBehind(controller.panel(), 26)) << "the panel";

        model().openLoupe(clip);
        model().flushChanges();
        const OverlayWindow& loupe = controller.loupe().window();
        ASSERT_TRUE(waitUntil([&] { return loupe.isVisible(); }));
        EXPECT_FALSE(showsWhatIsBehind(loupe, 24)) << "the loupe";
        model().closeLoupe();

        model().setEditingItem(clip);
        model().flushChanges();
        // The sheet takes over as the active window, which tells that it is up.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() != &controller.panel(); }));
        // This shownOver belongs to WindowOverPanel and returns the window standing over the
        // panel; it is not the fixture's grab of the screen.
        const auto* sheet = dynamic_cast<EditItemSheet*>(WindowOverPanel::shownOver(controller.panel()));
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(showsWhatIsBehind(*sheet, 14)) << "a sheet";
        // Closing the sheet and hiding the panel lets the next round open afresh in the other
        // appearance.
        model().setEditingItem(nullptr);
        model().flushChanges();
        controller.hide();
    }
}

}  // namespace
}  // namespace quellio
