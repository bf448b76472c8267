#include <gmock/gmock.h>

#include "Support/ModelFixture.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum UsageFeature;

class ModelUsage : public testing::Test, public ModelFixture {};

TEST_F(ModelUsage, PanelOpeningsFiltersAndPausesAreCountedWhenTheyHappen) {
    captureAll({"https://example.org", "plain"});
    model().updateSettings([](TovrelSettings& settings) { settings.showToolbarTypeFilters = true; });
    model().prepareForStavelShow();
    model().setQuickFilter(QuickClipFilter::link);
    model().setQuickFilter(QuickClipFilter::link);  // the second click switches it off
    model().togglePause(300);
    model().togglePause();  // ends the pause, which is not counted
    model().togglePause();
    model().resumeCapture();
    EXPECT_THAT(usage.features, ElementsAre(stavelOpened, quickFilter, pauseCapture, pauseCapture));
}

TEST_F(ModelUsage, APreviewIsCountedOnlyWhenTheLoupeOpens) {
    const ClipRef clip = capture("a");
    model().toggleLoupe();  // without a loupe panel, the preview sheet
    model().toggleLoupe();
    EXPECT_THAT(usage.features, IsEmpty());

    model().onLoupeVisibilityChanged = [](bool) {};
    model().toggleLoupe();
    model().toggleLoupe();  // closing is not counted
    model().openLoupe(clip);
    EXPECT_THAT(usage.features, ElementsAre(preview, preview));
}

}  // namespace
}  // namespace quellio
