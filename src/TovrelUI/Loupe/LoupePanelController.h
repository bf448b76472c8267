#pragma once

#include <memory>
#include <optional>

#include <QRect>

namespace quellio {

class AppModel;
class LoupeOverlayView;
class OverlayWindow;

/// Owns the loupe's window, which stands above the card panel, centred on the selected card, and never takes the
/// keyboard: the panel keeps it, and the application in front stays in front. The panel's controller decides when it
/// shows. Main thread only; the model, and the panel that it has been attached to, must outlive the controller.
class LoupePanelController {
public:
    explicit LoupePanelController(AppModel& model);
    ~LoupePanelController();
    LoupePanelController(const LoupePanelController&) = delete;
    LoupePanelController& operator=(const LoupePanelController&) = delete;

    /// Where the loupe is placed by: the visible frame of the panel's screen, the height of the panel's rows above its
    /// cards, the middle of the selected card when it is known, and the panel's direction.
    struct Placement {
        QRect visibleFrame;
        int panelHeightAboveCards = 0;
        std::optional<double> anchorMidX;
        bool isRTL = false;
    };

    /// Frames the loupe and attaches it to `panel`; shows it only when the panel is visible. Again while it shows,
    /// frames it anew and raises it.
    void attachAndShow(OverlayWindow& panel, const Placement& placement);
    /// Frames a loupe that is attached or visible; otherwise does nothing.
    void reposition(OverlayWindow& panel, const Placement& placement);
    /// Harmless when the loupe is hidden already.
    void detachAndHide();

    bool isVisible() const;
    bool isAttached() const { return attachedTo_ != nullptr; }
    OverlayWindow& window() const { return *window_; }
    LoupeOverlayView& view() const { return *view_; }

private:
    void applyFrame(OverlayWindow& panel, const Placement& placement);

    std::unique_ptr<OverlayWindow> window_;
    LoupeOverlayView* view_;
    OverlayWindow* attachedTo_ = nullptr;
};

}  // namespace quellio
