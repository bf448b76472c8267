#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QRect>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelUI/Loupe/LoupePanelController.h"

class QMouseEvent;

namespace quellio {

class AppModel;
class ClipDragController;
class KeyableOverlayPanel;
class ItemSheetPresenter;
class StavelCardStripNSView;
class StavelEventMonitor;
class StavelKeyMap;
class StavelOpenProbe;
class OpeningFrameCover;
class StavelOverlayView;

/// Owns the card panel, which rests along the bottom of the screen under the pointer: places it, shows and hides it,
/// and while it is up passes its keys to the keyboard map and its drags to the drag controller. The application in
/// front stays in front. Main thread only; the model must outlive the controller.
class StavelPanelController {
public:
    struct Options {
        /// Whether Tab moves from control to control. Without it the desktop's setting decides.
        std::function<bool()> fullKeyboardAccessEnabled;
        /// The area to open in, instead of the screen's.
        std::function<QRect()> visibleFrameOverride;
    };

    explicit StavelPanelController(AppModel& model, Options options = {});
    ~StavelPanelController();
    StavelPanelController(const StavelPanelController&) = delete;
    StavelPanelController& operator=(const StavelPanelController&) = delete;

    bool isVisible() const;
    /// Whether the user has the panel in front of them: visible, covered by no other program's window, and with the
    /// keyboard. The shortcut hides it only then, and otherwise brings it up.
    bool isInFront() const;
    /// Gives a panel that is already up the keyboard again.
    void show();
    void hide();
    /// What the global shortcut does: hides the panel when the user has it in front, and otherwise brings it up.
    void toggle();

    /// Frames and lays out the hidden panel, so that the first opening does not have to.
    void prewarmLayout();
    /// Fits the panel to its screen again, or to the given area, after the screens have changed.
    void reclampToScreenParameters(std::optional<QRect> visibleFrameOverride = std::nullopt);
    /// Saves the height, within its limits, and applies it to a visible panel.
    void updatePanelHeight(double height);

    KeyableOverlayPanel& panel() const { return *panel_; }
    StavelCardStripNSView& cardStrip() const { return *cardStrip_; }
    StavelOverlayView& overlay() const { return *overlay_; }
    OpeningFrameCover& openingFrame() const { return *openingFrame_; }
    StavelOpenProbe& openProbe() const { return *openProbe_; }
    LoupePanelController& loupe() const { return *loupe_; }
    ItemSheetPresenter& sheets() const { return *sheets_; }

    /// The panel's frame within a screen's visible frame.
    static QRect clampedFrame(QRect visibleFrame, double panelHeight);

private:
    void installContent();
    /// While the panel is hidden, brings what it shows, and the picture of its first frame, to what the next opening
    /// will show.
    void stageNextOpening();
    void stageNextOpeningSoon();
    /// Whether the kept picture was taken after the last change that could alter it.
    bool isPictureCurrent() const;
    void installMonitors();
    bool handleLeftMouse(const QMouseEvent& event);
    void handleClickInOtherApplication();
    /// The stored height, or more while the notice and the filter ribbon would leave the cards too little room.
    double panelHeight() const;
    void placePanel(QRect visibleFrame);
    std::optional<QRect> visibleFrameForOpening() const;
    std::optional<QRect> currentVisibleFrame() const;
    /// Shows or hides the loupe as the model asks, unless a sheet is up or there is no clip to show.
    void updateLoupeVisibility();
    void repositionLoupe();
    LoupePanelController::Placement loupePlacement() const;

    AppModel& model_;
    std::function<QRect()> visibleFrameOverride_;
    std::unique_ptr<KeyableOverlayPanel> panel_;
    std::unique_ptr<StavelOpenProbe> openProbe_;
    std::unique_ptr<ClipDragController> dragController_;
    std::unique_ptr<StavelKeyMap> keyMap_;
    /// Exists exactly while the panel is visible.
    std::unique_ptr<StavelEventMonitor> monitor_;
    StavelCardStripNSView* cardStrip_ = nullptr;
    StavelOverlayView* overlay_ = nullptr;
    OpeningFrameCover* openingFrame_ = nullptr;
    /// The visible frame that the panel was last placed in.
    QRect placedIn_;
    /// After the panel, which owns its window, so that it goes first.
    std::unique_ptr<LoupePanelController> loupe_;
    std::unique_ptr<ItemSheetPresenter> sheets_;
    Subscription modelObservation_;
    Subscription captureObservation_;
    Subscription appearanceObservation_;
    DelayedCall staging_;
    bool isStaging_ = false;
    /// The cards that the opening's picture was last got ready with, told apart by identity.
    std::weak_ptr<const void> stagedEntries_;
    /// Whether the picture was got ready after the last change, and when a time on its cards reads otherwise.
    bool isPictureStaged_ = false;
    std::optional<Date> stagedTimesChangeAt_;
};

}  // namespace quellio
