#include "TovrelUI/Onboarding/WelcomeWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWindow>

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
    // The window sizes itself: a layout constraint would lower the minimum below the fixed height again, and a window
    // manager offers resizing and maximising to any window whose height can change.
    content->setSizeConstraint(QLayout::SetNoConstraint);
    fixSize({std::max(WelcomeView::kWidth, kMinimumSize.width()), pageHeight()});
}

void WelcomeWindow::fixSize(QSize size) {
    // Where the desktop is scaled, Qt asks the window manager for sizes in steps of a scaled point (2 pixels at 1.5)
    // counted from the base size, which is otherwise zero: a height off that grid is rounded down, and the page loses
    // its last row of pixels, which a wrapped text pays for with an ellipsis. Counted from the size itself, the grid
    // holds it.
    setBaseSize(size);
    setFixedSize(size);
}

int WelcomeWindow::pageHeight() const {
    const QLayout& page = *view_->layout();
    const int fitting =
        page.hasHeightForWidth() ? page.heightForWidth(WelcomeView::kWidth) : view_->sizeHint().height();
    // The least height suits the page with all its rows; without the update row it would leave a band above the
    // divider, so that page is as tall as it needs.
    return view_->showsUpdateChecks() ? std::max(fitting, kMinimumSize.height()) : fitting;
}

void WelcomeWindow::placeIn(QRect visibleFrame) {
    // The window manager's frame is not known before the window is first shown.
    constexpr int kDecorationAllowance = 48;
    room_ = std::max(minimumSizeHint().height(), visibleFrame.height() - kDecorationAllowance);
    fixSize({width(), std::min(height(), room_)});
    QRect frame = geometry();
    frame.moveCenter(visibleFrame.center());
    move(frame.topLeft());
}

bool WelcomeWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A native window is made with the least and most size only; it takes the base size before it is mapped.
    if (event->type() == QEvent::WinIdChange && windowHandle()) windowHandle()->setBaseSize(baseSize());
    // The shortcut banner comes and goes while the window is open; the window follows it, within the room it was
    // given, so that neither the button is pushed out nor a band is left where the banner was.
    if (event->type() == QEvent::LayoutRequest) {
        const int fitting = std::max(minimumSizeHint().height(), std::min(pageHeight(), room_));
        if (fitting != height()) fixSize({width(), fitting});
    }
    return handled;
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    callIfSet(onWillClose);
    QWidget::closeEvent(event);
}

}  // namespace quellio
