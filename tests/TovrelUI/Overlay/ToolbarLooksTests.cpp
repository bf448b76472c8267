/*
 * Checks how toolbar buttons look and how the quick filter pills behave. The look tests call
 * ToolbarChrome and ToolbarLooks directly and compare the values they return, with no panel shown.
 * The pill test shows the panel and goes round the whole loop: a setting makes the pills appear, a
 * click on one sets the quick filter in the model's search query, and that filter decides which
 * cards are visible and which pill is active.
 */
#include <gmock/gmock.h>

#include "OverlayFixture.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/StavelQuickFilterStrip.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

/// Puts a fixed appearance in the desktop's place for one test.
struct AppearanceOverride {
    explicit AppearanceOverride(SystemAppearance appearance) { SystemAppearance::setOverride(appearance); }
    ~AppearanceOverride() { SystemAppearance::setOverride(std::nullopt); }
};

TEST(ToolbarChrome, IsAWashAPlateOrTheTint) {
    // An empty appearance is the light one. Washes darken on hover, from 0.06 to 0.11 in black or
    // 0.09 to 0.16 in white. Increased contrast or reduced transparency turns them into opaque
    // plates, and a quiet button, otherwise clear, gets a plate under increased contrast too.
    const struct {
        SystemAppearance appearance;
        ToolbarChrome chrome;
        QColor fill;
    } cases[] = {{{.isDark = true}, {}, white(0.09)},
                 {{.isDark = true}, {.isHovered = true}, white(0.16)},
                 {{}, {}, black(0.06)},
                 {{}, {.isHovered = true}, black(0.11)},
                 {{.isDark = true, .increaseContrast = true}, {}, colorFromHex("#141822")},
                 {{.increaseContrast = true}, {.isHovered = true}, colorFromHex("#F4F6FA")},
                 {{.reduceTransparency = true}, {}, white()},
                 {{}, {.isQuiet = true}, Qt::transparent},
                 {{.increaseContrast = true}, {.isQuiet = true}, white()},
                 {{}, {.isActive = true, .activeTint = colorFromHex("#E11D48")}, colorFromHex("#E11D48")}};
    for (const auto& [appearance, chrome, fill] : cases) {
        EXPECT_EQ(chrome.fill(appearance), fill) << appearance.isDark << chrome.isHovered << chrome.isQuiet;
    }
}

TEST(ToolbarLooks, LongTabTitlesAreFramedAndTheStackShowsItsCount) {
    const ToolbarButtonLook shortTab = ToolbarLooks::tabPill("Work", std::nullopt, false, false, false);
    EXPECT_FALSE(shortTab.maxTitleWidth);
    const ToolbarButtonLook longTab = ToolbarLooks::tabPill(QString(40, 'W'), std::nullopt, false, true, true);
    EXPECT_EQ(longTab.maxTitleWidth, ToolbarLooks::kTabTitleFrame);
    EXPECT_EQ(longTab.ring, SystemColors::accent()) << "a drag over a tab rings it in its tint";

    // A count of zero gives no title at all instead of "0".
    EXPECT_TRUE(ToolbarLooks::stackButton(0, false).title.isEmpty());
    EXPECT_EQ(ToolbarLooks::stackButton(0, false).side, 28);
    EXPECT_EQ(ToolbarLooks::stackButton(3, true).title, "3");
    EXPECT_TRUE(ToolbarLooks::stackButton(3, true).chrome.isActive);
}

// The clips are captured as members, before any test body runs, so the history already holds a
// link, a color and plain text when the pills are first asked for.
class QuickFilters : public OverlayTest {
public:
    ClipRef link =
        capture({.kind = ClipKind::link, .plainText = "https://example.com", .urlString = "https://example.com"});
    ClipRef color = capture({.kind = ClipKind::color, .plainText = "#4F46E5", .hexColor = "#4F46E5"});
    ClipRef words = capture("plain words");
    StavelQuickFilterStrip& strip = overlay.quickFilters();

    std::vector<QString> titles() {
        std::vector<QString> all;
        for (ToolbarButton* pill : strip.pills()) all.push_back(pill->look().title);
        return all;
    }
};

TEST_F(QuickFilters, ShowOnlyWithTheirSettingAndNarrowTheStrip) {
    showPanel();
    EXPECT_TRUE(strip.pills().empty());
    EXPECT_EQ(strip.sizeHint().width(), 0);

    model().updateSettings([](TovrelSettings& settings) { settings.showToolbarTypeFilters = true; });
    drainEvents();
    // An assertion, since the lines below index the pills and would read past the end of a shorter
    // list.
    ASSERT_GE(strip.pills().size(), 3u);
    EXPECT_EQ(titles().front(), TovrelL10n::filterAll());
    EXPECT_TRUE(strip.pills().front()->look().chrome.isActive);

    ToolbarButton* link = strip.pills()[1];
    click(*link);
    EXPECT_EQ(model().searchQuery().quickFilter, QuickClipFilter::link);
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"https://example.com"});
    EXPECT_TRUE(strip.pills()[1]->look().chrome.isActive);
    // The pill is fetched from the strip again, so the test does not rely on the same button
    // object surviving the change of filter.
    click(*strip.pills()[1]);
    EXPECT_FALSE(model().searchQuery().quickFilter) << "the active pill, pressed again, lets go";

    // Turns the filter on once more. Without this click it would already be empty, and the last
    // check would pass even if hiding the pills left a filter behind that the user could no longer
    // see or clear.
    click(*strip.pills()[1]);
    model().updateSettings([](TovrelSettings& settings) { settings.showToolbarTypeFilters = false; });
    drainEvents();
    EXPECT_TRUE(strip.pills().empty());
    EXPECT_FALSE(model().searchQuery().quickFilter);
}

}  // namespace
}  // namespace quellio
