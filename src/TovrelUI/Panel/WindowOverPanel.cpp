#include "TovrelUI/Panel/WindowOverPanel.h"

#include <algorithm>
#include <vector>

#include "TovrelPlatform/Windows/Screens.h"

namespace quellio {
namespace {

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
    if (!panel_.isVisible()) return;
    const QRect panelFrame = panel_.geometry();
    std::optional<Screen> screen = screens::containing(panelFrame.center());
    if (!screen) screen = screens::active();
    placeOverPanel(panelFrame, screen ? screen->visibleFrame : panelFrame);
    show();
}

QRect WindowOverPanel::keptInside(QRect frame, QRect visibleFrame) {
    frame.setSize(frame.size().boundedTo(visibleFrame.size()));
    frame.moveLeft(
        std::clamp(frame.left(), visibleFrame.left(), visibleFrame.left() + visibleFrame.width() - frame.width()));
    frame.moveTop(
        std::clamp(frame.top(), visibleFrame.top(), visibleFrame.top() + visibleFrame.height() - frame.height()));
    return frame;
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
