/*
 * Ties the loupe's window to the card panel. Attaching and repositioning both go through
 * applyFrame(), which works out the rectangle from the panel's geometry at that moment. Detaching
 * clears attachedTo_ but leaves the parent, so the parent does not tell whether the loupe is
 * attached, and attaching to the same panel again skips the change of parent.
 */
#include "TovrelUI/Loupe/LoupePanelController.h"

#include <QVBoxLayout>

#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Loupe/LoupeFacts.h"
#include "TovrelUI/Loupe/LoupeOverlayView.h"

namespace quellio {
namespace {

constexpr QSize kInitialSize(1480, 760);

}  // namespace

// window_ is declared before view_ and so exists when the view is parented to it. The window
// deletes the view, which is why view_ is a plain pointer.
LoupePanelController::LoupePanelController(AppModel& model)
    : window_(std::make_unique<OverlayWindow>(OverlayRole::loupe)), view_(new LoupeOverlayView(model, window_.get())) {
    window_->setWindowTitle("Quellio Loupe");
    window_->setCornerRadius(LoupeOverlayView::kCornerRadius);
    window_->resize(kInitialSize);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the frame rule decides the size, not the content
    layout->addWidget(view_);
}

LoupePanelController::~LoupePanelController() {
    detachAndHide();
}

void LoupePanelController::attachAndShow(OverlayWindow& panel, const Placement& placement) {
    applyFrame(panel, placement);
    if (window_->parentWidget() != &panel) {
        // Owned by the panel, the loupe's clicks and keys count as the panel's.
        window_->setParent(&panel, window_->windowFlags());
    }
    attachedTo_ = &panel;
    if (!panel.isVisible()) return;
    window_->setWindowOpacity(1);
    // Has to follow setParent(), which hides a widget even if it was visible.
    window_->show();
    window_->bringToFront();
}

void LoupePanelController::reposition(OverlayWindow& panel, const Placement& placement) {
    if (attachedTo_ == &panel || window_->isVisible()) applyFrame(panel, placement);
}

void LoupePanelController::detachAndHide() {
    window_->hide();
    // It stays the panel's child: parenting a window anew makes X create it anew.
    attachedTo_ = nullptr;
    window_->setWindowOpacity(1);
}

bool LoupePanelController::isVisible() const {
    return window_->isVisible();
}

void LoupePanelController::applyFrame(OverlayWindow& panel, const Placement& placement) {
    const QRect frame = LoupeFacts::frame(placement.visibleFrame, panel.geometry(), placement.panelHeightAboveCards,
                                          placement.anchorMidX, placement.isRTL);
    if (window_->geometry() != frame) window_->setGeometry(frame);
}

}  // namespace quellio
