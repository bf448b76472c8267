#pragma once

#include <QRect>

#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {

/// A window of ours that stands over the card panel and takes the keyboard: an item sheet, the shortcuts sheet or the
/// pinboard editor. It shows only while the panel does. Whatever hides the panel hides it first, keeping what was typed
/// in it, so that the keyboard goes back through the panel to the window it came from; the next opening brings it back,
/// placed anew over the panel, with the keyboard. It lives as long as its member of the model is set. Main thread only.
class WindowOverPanel : public OverlayWindow {
public:
    WindowOverPanel(OverlayRole role, QWidget& panel);

    /// Shows the window over the panel now, or, while the panel is hidden, at its next opening.
    void present();

    /// Hides every window over `panel`. Call it before the panel hides.
    static void hideAll(const QWidget& panel);
    /// Brings them back over `panel`, which has just been shown.
    static void presentAll(const QWidget& panel);
    /// The window that stands over `panel` now; null when none does.
    static WindowOverPanel* shownOver(const QWidget& panel);

    /// Where a window as large as `size`, and no lower than `smallestHeight`, stands by the panel so that the panel's
    /// toolbar, its top `heightAboveCards`, stays in view: above the panel where it fits there whole, else over the
    /// panel's cards where it fits there, else in the higher of the two rooms, as high as that room. It covers the
    /// toolbar only where neither room is as high as `smallestHeight`: centred on the panel. Centred on the panel
    /// across, and always inside `visibleFrame`.
    static QRect frameBesidePanel(QSize size, int smallestHeight, QRect panelFrame, int heightAboveCards,
                                  QRect visibleFrame);

protected:
    /// Places the window over the panel's frame, inside the visible frame of the panel's screen.
    virtual void placeOverPanel(QRect panelFrame, QRect visibleFrame) = 0;
    /// `frame` moved into `visibleFrame`, and made smaller where it is larger: no window is taller than the work area.
    static QRect keptInside(QRect frame, QRect visibleFrame);
    /// The height of the panel's rows above its cards, its toolbar; 0 for a panel without them.
    int panelHeightAboveCards() const;

private:
    QWidget& panel_;
};

}  // namespace quellio
