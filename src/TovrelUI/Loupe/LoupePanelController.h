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

    /// Frames the loupe and attaches it to `panel`; shows it only when the panel is visible. Again while it shows,
    /// frames it anew and raises it.
    void attachAndShow(OverlayWindow& panel, QRect visibleFrame, std::optional<double> anchorMidX, bool isRTL);
    /// Frames a loupe that is attached or visible; otherwise does nothing.
    void reposition(OverlayWindow& panel, QRect visibleFrame, std::optional<double> anchorMidX, bool isRTL);
    /// Harmless when the loupe is hidden already.
    void detachAndHide();

    bool isVisible() const;
    bool isAttached() const { return attachedTo_ != nullptr; }
    OverlayWindow& window() const { return *window_; }
    LoupeOverlayView& view() const { return *view_; }

private:
    void applyFrame(OverlayWindow& panel, QRect visibleFrame, std::optional<double> anchorMidX, bool isRTL);

    std::unique_ptr<OverlayWindow> window_;
    LoupeOverlayView* view_;
    OverlayWindow* attachedTo_ = nullptr;
};

}  // namespace quellio
