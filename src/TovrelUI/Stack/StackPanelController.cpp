/*
 * Shows and hides the paste stack's small window, which sits at the top right of the active screen
 * until dragged elsewhere. Showing takes effect at once, while hiding fades the window and, unless
 * reduced motion is on, shrinks its card. Both raise a shared generation number, so a hide's
 * delayed end acts only if nothing was shown or hidden since.
 */
#include "TovrelUI/Stack/StackPanelController.h"

#include <QMouseEvent>
#include <QPainter>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelUI/Kit/TovrelMotion.h"
#include "TovrelUI/Stack/StackPanelView.h"

namespace quellio {
namespace {

constexpr qreal kHideScale = 0.98;
constexpr qreal kHideSeconds = 0.13;
constexpr qreal kReducedHideSeconds = 0.15;
constexpr int kScreenMargin = 16;

/// The stack's window: it moves when its background is dragged, and draws its card scaled while it shrinks away.
class StackWindow final : public OverlayWindow {
public:
    StackWindow() : OverlayWindow(OverlayRole::stack) {
        setWindowTitle("Paste Stack");
        setCornerRadius(16);
        setFixedSize(StackPanelView::kSize);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - pos();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragOffset_) move(event->globalPosition().toPoint() - *dragOffset_);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragOffset_.reset(); }

private:
    // Pointer position relative to the window's corner, set only during a left-button drag.
    // Pressing at (500, 300) with the window at (480, 290) stores (20, 10), so moving to (510,
    // 300) puts the window at (490, 290).
    std::optional<QPoint> dragOffset_;
};

}  // namespace

StackPanelController::StackPanelController(AppModel& model)
    : panel_(std::make_unique<StackWindow>()),
      view_(new StackPanelView(model, panel_.get())),
      alpha_(1, [this] { panel_->setWindowOpacity(alpha_.value()); }),
      scale_(1, [this] {
          // Children cannot be scaled, so the card shrinks as a whole by its geometry about the middle.
          const QTransform transform =
              TovrelMotion::centeredScaleTransform(scale_.value(), QRectF(QPointF(), QSizeF(StackPanelView::kSize)));
          view_->setGeometry(transform.mapRect(QRectF(QPointF(), QSizeF(StackPanelView::kSize))).toAlignedRect());
      }) {
    // Qt's setGeometry does not go below a widget's minimum size, so a minimum would stop the card
    // from shrinking.
    view_->setMinimumSize(0, 0);
}

StackPanelController::~StackPanelController() {
    panel_->hide();
}

void StackPanelController::show() {
    isShown_ = true;
    ++transitionGeneration_;  // an earlier hide's end must not order the new window out
    hideCompletion_.cancel();
    alpha_.set(1);
    scale_.set(1);
    // Without an active screen the window keeps its last position.
    if (const std::optional<Screen> screen = screens::active()) {
        const QRect frame = screen->visibleFrame;
        panel_->move(frame.right() - StackPanelView::kSize.width() - kScreenMargin, frame.top() + kScreenMargin);
    }
    panel_->show();
}

void StackPanelController::hide() {
    // A window still fading out passes this check, and the newer call's generation then replaces
    // the earlier one.
    if (!isShown_ && !panel_->isVisible()) return;
    isShown_ = false;
    const std::uint64_t generation = ++transitionGeneration_;
    const bool reduceMotion = SystemAppearance::current().reduceMotion;
    const qreal seconds = reduceMotion ? kReducedHideSeconds : kHideSeconds;
    if (!reduceMotion) scale_.animateTo(kHideScale, kHideSeconds);
    alpha_.animateTo(0, seconds);
    hideCompletion_.start(seconds, [this, generation] {
        if (transitionGeneration_ != generation) return;
        panel_->hide();
        // Restored only after the window is hidden, so that the full-size, opaque card does not
        // flash.
        alpha_.set(1);
        scale_.set(1);
    });
}

}  // namespace quellio
