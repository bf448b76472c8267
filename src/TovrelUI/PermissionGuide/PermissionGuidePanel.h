#pragma once

#include <cstdint>

#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/PermissionGuide/PermissionGuidePlatform.h"
#include "TovrelUI/PermissionGuide/PermissionGuideView.h"

namespace quellio {

/// The small floating window of the permission guide. It never takes the keyboard or raises the program, and a first
/// click on it acts at once. It fades and scales in and out; a show during a fade-out turns back from where the fade
/// is, and a hide's late end does nothing once a newer show or hide has begun. Main thread only.
class PermissionGuidePanel : public OverlayWindow {
public:
    PermissionGuidePanel(const PermissionGuidePlatform& platform, PermissionGuideContent content);

    PermissionGuideView& view() { return *view_; }

    /// Places the panel at the settings window, or near the bottom of the screen without one.
    void reposition(const std::optional<PermissionGuideRect>& settingsBounds);
    void showAnimated();
    void hidePanel(bool immediate);

    /// A hide is fading the panel out.
    bool isClosing() const { return isClosing_; }
    std::uint64_t visibilityGeneration() const { return visibilityGeneration_; }
    qreal alpha() const { return alpha_.value(); }
    qreal scale() const { return scale_.value(); }
    /// The frame in the guide's bottom-left coordinates.
    PermissionGuideRect guideFrame() const;

private:
    const PermissionGuidePlatform& platform_;
    PermissionGuideView* view_;
    std::uint64_t visibilityGeneration_ = 0;
    bool isClosing_ = false;
    AnimatedValue<qreal> alpha_;
    AnimatedValue<qreal> scale_;
    DelayedCall hideCompletion_;
};

}  // namespace quellio
