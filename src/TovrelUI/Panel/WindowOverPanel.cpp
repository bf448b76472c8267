/*
 * Finds, places, shows and hides the windows that stand over the card panel. It keeps no list of
 * them: each call looks through the panel's child objects again, so a window that has been deleted
 * drops out by itself. present() measures the panel and its screen and passes both to the
 * subclass's placeOverPanel(), for which frameBesidePanel() and keptInside() work out a frame.
 * Bottom edges are computed as top plus height, because QRect::bottom() names the last row inside.
 */
#include "TovrelUI/Panel/WindowOverPanel.h"

#include <algorithm>
#include <vector>

#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"

namespace quellio {
namespace {

/// Between the panel and a window above it.
constexpr int kGapAbovePanel = 8;

// The pointers are copied out first, so callers do not walk the panel's live child list while they
// show and hide windows.
std::vector<WindowOverPanel*> windowsOver(const QWidget& panel) {
    std::vector<WindowOverPanel*> windows;
    for (QObject* child : panel.children()) {
        if (auto* window = dynamic_cast<WindowOverPanel*>(child)) windows.push_back(window);
    }
    return windows;
}

}  // namespace

WindowOverPanel::WindowOverPanel(OverlayRole role, QWidget& panel) : OverlayWindow(role, &panel), panel_(panel) {}

void WindowOverPanel::present() {
    // Nothing is noted down for later: presentAll() repeats this call once the panel is up.
    if (!panel_.isVisible()) return;
    const QRect panelFrame = panel_.geometry();
    // The centre decides when the panel spans two screens. With no screen at all, the panel's own
    // frame serves as the limit.
    std::optional<Screen> screen = screens::containing(panelFrame.center());
    if (!screen) screen = screens::active();
    placeOverPanel(panelFrame, screen ? screen->visibleFrame : panelFrame);
    show();
}

QRect WindowOverPanel::keptInside(QRect frame, QRect visibleFrame) {
    // Shrinking comes first, since std::clamp needs its upper limit to be no less than its lower
    // one.
    frame.setSize(frame.size().boundedTo(visibleFrame.size()));
    frame.moveLeft(
        std::clamp(frame.left(), visibleFrame.left(), visibleFrame.left() + visibleFrame.width() - frame.width()));
    frame.moveTop(
        std::clamp(frame.top(), visibleFrame.top(), visibleFrame.top() + visibleFrame.height() - frame.height()));
    return frame;
}

QRect WindowOverPanel::frameBesidePanel(QSize size, int smallestHeight, QRect panelFrame, int heightAboveCards,
                                        QRect visibleFrame) {
    const int visibleBottom = visibleFrame.top() + visibleFrame.height();
    // Above the panel, from the top of the visible frame; and over the cards, down to the foot of the visible frame.
    const int bottomAbove = std::min(panelFrame.top() - kGapAbovePanel, visibleBottom);
    // Negative when the panel starts within the gap of the top: a panel at 4 in an area from 0
    // gives -4.
    const int roomAbove = bottomAbove - visibleFrame.top();
    const int topOverCards = std::clamp(panelFrame.top() + heightAboveCards, visibleFrame.top(), visibleBottom);
    const int roomOverCards = visibleBottom - topOverCards;

    QRect frame(QPoint(), size.boundedTo(visibleFrame.size()));
    frame.moveLeft(panelFrame.left() + (panelFrame.width() - frame.width()) / 2);
    const bool fitsAbove = frame.height() <= roomAbove;
    // With an area of 0 to 800, a panel at 500 and a toolbar of 60, the rooms are 492 and 240. A
    // window of 600 is cut to 492 if its smallest height is 300; if that is 500, it stays 600 and
    // covers the toolbar.
    if (!fitsAbove && frame.height() > roomOverCards) {
        const int room = std::max(roomAbove, roomOverCards);
        if (room < std::min(smallestHeight, frame.height())) {
            frame.moveTop(panelFrame.top() + (panelFrame.height() - frame.height()) / 2);
            return keptInside(frame, visibleFrame);
        }
        frame.setHeight(room);
    }
    // The second test can hold only after the height was cut, and prefers the place above when
    // both rooms are equal.
    if (fitsAbove || (frame.height() <= roomAbove && roomAbove >= roomOverCards)) {
        frame.moveBottom(bottomAbove - 1);
    } else {
        frame.moveTop(topOverCards);
    }
    return keptInside(frame, visibleFrame);
}

int WindowOverPanel::panelHeightAboveCards() const {
    for (QObject* child : panel_.children()) {
        if (const auto* overlay = dynamic_cast<const StavelOverlayView*>(child)) return overlay->heightAboveStrip();
    }
    return 0;
}

void WindowOverPanel::hideAll(const QWidget& panel) {
    for (WindowOverPanel* window : windowsOver(panel)) window->hide();
}

void WindowOverPanel::presentAll(const QWidget& panel) {
    for (WindowOverPanel* window : windowsOver(panel)) window->present();
}

WindowOverPanel* WindowOverPanel::shownOver(const QWidget& panel) {
    for (WindowOverPanel* window : windowsOver(panel)) {
        if (window->isVisible()) return window;
    }
    return nullptr;
}

}  // namespace quellio
