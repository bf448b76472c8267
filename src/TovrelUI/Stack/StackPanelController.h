#pragma once

#include <cstdint>
#include <memory>

#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Kit/AnimatedValue.h"

namespace quellio {

class AppModel;
class StackPanelView;

/// The floating window of the Paste Stack, 300 by 420, which never takes the keyboard and can be moved by its
/// background. The window is built at launch. The program never shows it while the stack is switched off; `hide`
/// fades and shrinks it away, and only the newest hide orders it out. Main thread only.
class StackPanelController {
public:
    explicit StackPanelController(AppModel& model);
    ~StackPanelController();
    StackPanelController(const StackPanelController&) = delete;
    StackPanelController& operator=(const StackPanelController&) = delete;

    /// For a build with the stack switched on: shows the window at the top right of the screen, whole and opaque, and
    /// makes any hide under way stale.
    void show();
    void hide();

    OverlayWindow& panel() { return *panel_; }
    StackPanelView& view() { return *view_; }
    bool isShown() const { return isShown_; }
    std::uint64_t transitionGeneration() const { return transitionGeneration_; }
    qreal alpha() const { return alpha_.value(); }
    qreal scale() const { return scale_.value(); }

private:
    std::unique_ptr<OverlayWindow> panel_;
    StackPanelView* view_;
    std::uint64_t transitionGeneration_ = 0;
    bool isShown_ = false;
    AnimatedValue<qreal> alpha_;
    AnimatedValue<qreal> scale_;
    DelayedCall hideCompletion_;
};

}  // namespace quellio
