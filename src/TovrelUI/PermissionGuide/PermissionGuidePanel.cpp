/*
 * Sizes, places and fades the guide's window around the view that it creates. Showing and hiding
 * share a closing flag and a counter: a hide raises the counter and keeps the value it got, and
 * the delayed end of its fade acts only while that value is current. Placement is separate from
 * visibility, so the panel can be moved during a fade.
 */
#include "TovrelUI/PermissionGuide/PermissionGuidePanel.h"

#include <cmath>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr qreal kShowScale = 0.96;
constexpr qreal kHideScale = 0.97;
constexpr qreal kShowSeconds = 0.18;
constexpr qreal kHideSeconds = 0.14;
constexpr qreal kReducedSeconds = 0.15;

// True picks the wide bar in reposition(), false the tile card. Lowercasing lets a folder ending
// in ".APP" count as a bundle too.
bool isBesideTheWindow(const PermissionGuidePlatform& platform) {
    return platform.permissionCopy().usesPostEventSplit() ||
           text::lowercased(platform.bundleURL().extension().string()) != ".app";
}

}  // namespace

PermissionGuidePanel::PermissionGuidePanel(const PermissionGuidePlatform& platform, PermissionGuideContent content)
    : OverlayWindow(OverlayRole::guide),
      platform_(platform),
      view_(new PermissionGuideView(std::move(content), this)),
      alpha_(1, [this] { setWindowOpacity(alpha_.value()); }),
      scale_(1, [this] { view_->setContentScale(scale_.value()); }) {
    setWindowTitle("Quellio");
    setCornerRadius(14);
    // The size is read from the view because `content` has already been moved from.
    resize(PermissionGuideView::cardSize(view_->content().mode));
}

PermissionGuideRect PermissionGuidePanel::guideFrame() const {
    const QRect frame = geometry();
    return PermissionGuideGeometry::convertTopLeftWindowBounds(
        {double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())},
        platform_.primaryScreenHeight());
}

void PermissionGuidePanel::reposition(const std::optional<PermissionGuideRect>& settingsBounds) {
    const bool beside = isBesideTheWindow(platform_);
    const QSize size = PermissionGuideView::cardSize(beside ? PermissionGuidePresentationMode::externalPlusBar
                                                            : PermissionGuidePresentationMode::dragTile);
    const PermissionGuideRect frame =
        PermissionGuideGeometry::frame(settingsBounds, platform_.screenVisibleFrame(settingsBounds), size.width(),
                                       size.height(), !beside, platform_.isRightToLeft());
    // std::round takes halves away from zero: 116.5 becomes 117, and -0.5 becomes -1.
    const double x = std::round(frame.x);
    const double y = std::round(frame.y);
    // The guide counts y up to the bottom edge, Qt counts down to the top edge: on a screen 900
    // high, y 100 and a card 132 high give 900 - 100 - 132 = 668.
    const QRect target(int(x), int(platform_.primaryScreenHeight() - y - frame.height), size.width(), size.height());
    if (geometry() != target) setGeometry(target);
}

void PermissionGuidePanel::showAnimated() {
    // A panel already shown or fading in is left alone, so repeated calls do not restart the fade.
    if (isVisible() && !isClosing_) return;
    const bool wasClosing = isVisible() && isClosing_;
    ++visibilityGeneration_;  // a pending hide's end is now stale
    isClosing_ = false;
    const bool reduce = platform_.reduceMotion();
    const qreal seconds = reduce ? kReducedSeconds : kShowSeconds;
    if (!wasClosing) {
        alpha_.set(0);
        scale_.set(reduce ? 1 : kShowScale);
    }
    show();
    if (!reduce) scale_.animateTo(1, seconds);
    alpha_.animateTo(1, seconds);
}

void PermissionGuidePanel::hidePanel(bool immediate) {
    const std::uint64_t generation = ++visibilityGeneration_;
    // A panel that is already hidden has nothing to fade and takes the short path below, even
    // without `immediate`.
    if (!immediate && (isVisible() || isClosing_)) {
        isClosing_ = true;
        const bool reduce = platform_.reduceMotion();
        const qreal seconds = reduce ? kReducedSeconds : kHideSeconds;
        if (!reduce) scale_.animateTo(kHideScale, kHideSeconds);
        alpha_.animateTo(0, seconds);
        hideCompletion_.start(seconds, [this, generation] {
            if (visibilityGeneration_ != generation) return;
            isClosing_ = false;
            hide();
            // Opacity returns to 1 only after hide(); the other order would flash the panel.
            alpha_.set(1);
            scale_.set(1);
        });
        return;
    }
    isClosing_ = false;
    scale_.set(1);
    hide();
    alpha_.set(1);
}

}  // namespace quellio
