#include "TovrelUI/Onboarding/WelcomeWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "TovrelServices/Model/AppModelCallbacks.h"

namespace quellio {

WelcomeWindow::WelcomeWindow(AppModel& model, std::function<void()> onOpenStavel, std::function<void()> onOpenSettings,
                             bool offersUpdateChecks)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      view_(new WelcomeView(model, std::move(onOpenStavel), std::move(onOpenSettings), offersUpdateChecks)) {
    setWindowTitle("Welcome to Quellio");
    setWindowRole("welcome");
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(view_);
    // Made once at the page's height for its fixed width; a banner that appears later may only make it taller.
    const QLayout& page = *view_->layout();
    const int fittingHeight =
        page.hasHeightForWidth() ? page.heightForWidth(WelcomeView::kWidth) : view_->sizeHint().height();
    setFixedWidth(std::max(WelcomeView::kWidth, kMinimumSize.width()));
    content->setSizeConstraint(QLayout::SetMinimumSize);
    resize(width(), std::max(fittingHeight, kMinimumSize.height()));
}

void WelcomeWindow::placeIn(QRect visibleFrame) {
    // The window manager's frame is not known before the window is first shown.
    constexpr int kDecorationAllowance = 48;
    const int fitting = std::max(minimumSizeHint().height(), visibleFrame.height() - kDecorationAllowance);
    resize(width(), std::min(height(), fitting));
    QRect frame = geometry();
    frame.moveCenter(visibleFrame.center());
    move(frame.topLeft());
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    callIfSet(onWillClose);
    QWidget::closeEvent(event);
}

}  // namespace quellio
